#include "app/AqueousIsoplethCurves.h"

#include "app/DocumentTypes.h"
#include "app/PhaseDiagramCalculator.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <optional>

namespace quorvel {

namespace {

namespace curvekey = DocumentTypes::aqueouscurvekey;

// The most temperatures a kept list may hold: those of a whole isopleth.
const int kMostTemperatures =
    int(std::lround((aqueous::kHottestCelsius - aqueous::kColdestCelsius) / aqueous::kIsoplethStepCelsius)) + 1;

// The SHA-256 of the model, its revision, the brine and the curve's numbers, each number's
// eight bytes little endian and each list after its length: a curve edited by hand no longer
// matches it.
QString digestOf(const aqueous::KeptIsopleth& kept)
{
    QByteArray bytes = aqueous::kModelName.toUtf8();
    const auto number = [&bytes](double value) {
        const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(value));
        bytes.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    };
    number(aqueous::kIsoplethRevision);
    number(kept.brine.methane);
    number(kept.brine.nacl);
    for (const std::vector<double>* list : {&kept.celsius, &kept.bar, &kept.gapCelsius}) {
        number(double(list->size()));
        for (const double value : *list)
            number(value);
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Array arrayOf(const std::vector<double>& numbers)
{
    Array array;
    array.reserve(int(numbers.size()));
    for (const double number : numbers)
        array.append(Value(number));
    return array;
}

// The numbers of a list of at most a whole isopleth's temperatures; none for anything else.
std::optional<std::vector<double>> numbersOf(const Value& list)
{
    if (!list.isArray() || list.toArray().size() > kMostTemperatures)
        return std::nullopt;
    std::vector<double> numbers;
    for (const Value& element : list.toArray()) {
        if (!element.isNumber())
            return std::nullopt;
        numbers.push_back(element.toDouble());
    }
    return numbers;
}

// The curve a value keeps for the brine, when it is a curve of this model's revision computed
// from that very brine and its digest holds; none otherwise.
std::optional<aqueous::KeptIsopleth> keptCurveOf(const Value& value, const aqueous::Brine& brine)
{
    if (!value.isDictionary())
        return std::nullopt;
    const Dictionary entry = value.toDictionary();
    const auto holds = [&entry](const QString& key, const Value& expected) {
        const Value found = entry.value(key);
        return found.isNumber() == expected.isNumber() && found.isString() == expected.isString()
               && (found.isNumber() ? found.toDouble() == expected.toDouble() : found.toString() == expected.toString());
    };
    if (!holds(curvekey::model, Value(aqueous::kModelName)) || !holds(curvekey::modelRevision, Value(aqueous::kIsoplethRevision))
        || !holds(DocumentTypes::aqueouskey::methaneMolality, Value(brine.methane))
        || !holds(DocumentTypes::aqueouskey::naclMolality, Value(brine.nacl)))
        return std::nullopt;
    auto celsius = numbersOf(entry.value(curvekey::celsius));
    auto bar = numbersOf(entry.value(curvekey::bar));
    auto gapCelsius = numbersOf(entry.value(curvekey::gapCelsius));
    if (!celsius || !bar || !gapCelsius)
        return std::nullopt;
    aqueous::KeptIsopleth kept{brine, std::move(*celsius), std::move(*bar), std::move(*gapCelsius)};
    if (entry.value(curvekey::digest).toString() != digestOf(kept))
        return std::nullopt;
    return kept;
}

}  // namespace

Dictionary keptCurveEntry(const aqueous::Brine& brine, const aqueous::Isopleth& curve)
{
    aqueous::KeptIsopleth kept{brine, {}, {}, {}};
    for (const aqueous::IsoplethPoint& point : curve.points) {
        kept.celsius.push_back(point.T.celsius());
        kept.bar.push_back(point.P.bar());
    }
    for (const aqueous::IsoplethGap& gap : curve.gaps)
        kept.gapCelsius.push_back(gap.celsius);
    Dictionary entry;
    entry.setValue(DocumentTypes::aqueouskey::methaneMolality, Value(brine.methane));
    entry.setValue(DocumentTypes::aqueouskey::naclMolality, Value(brine.nacl));
    entry.setValue(curvekey::model, Value(aqueous::kModelName));
    entry.setValue(curvekey::modelRevision, Value(aqueous::kIsoplethRevision));
    entry.setValue(curvekey::celsius, Value(arrayOf(kept.celsius)));
    entry.setValue(curvekey::bar, Value(arrayOf(kept.bar)));
    entry.setValue(curvekey::gapCelsius, Value(arrayOf(kept.gapCelsius)));
    entry.setValue(curvekey::digest, Value(digestOf(kept)));
    return entry;
}

std::vector<Outcome<aqueous::Isopleth>> keptOrComputedCurves(const std::vector<aqueous::Brine>& brines,
                                                             const std::vector<Value>& kept)
{
    std::vector<aqueous::KeptIsopleth> trusted;
    std::vector<std::size_t> trustedAt;
    for (std::size_t index = 0; index < brines.size(); ++index)
        if (std::optional<aqueous::KeptIsopleth> curve = keptCurveOf(kept[index], brines[index])) {
            trusted.push_back(std::move(*curve));
            trustedAt.push_back(index);
        }
    std::vector<std::optional<aqueous::Isopleth>> confirmed = aqueous::confirmedIsopleths(trusted);
    std::vector<std::optional<Outcome<aqueous::Isopleth>>> curves(brines.size());
    for (std::size_t i = 0; i < trusted.size(); ++i)
        if (confirmed[i])
            curves[trustedAt[i]].emplace(std::move(*confirmed[i]));
    std::vector<aqueous::Brine> unconfirmed;
    for (std::size_t index = 0; index < brines.size(); ++index)
        if (!curves[index])
            unconfirmed.push_back(brines[index]);
    std::vector<Outcome<aqueous::Isopleth>> computed = AqueousIsoplethCalculator::isopleths(unconfirmed);
    auto next = computed.begin();
    std::vector<Outcome<aqueous::Isopleth>> all;
    all.reserve(brines.size());
    for (std::optional<Outcome<aqueous::Isopleth>>& curve : curves)
        all.push_back(curve ? std::move(*curve) : std::move(*next++));
    return all;
}

}  // namespace quorvel
