#include "characterisation/ComponentRecord.h"

#include "records/PropertySources.h"

#include <cmath>

namespace quorvel {

namespace {

bool acceptable(const RecordValue& output)
{
    if (!std::isfinite(output.value))
        return false;
    const auto is = [&](const QString& key) { return output.key == key; };
    if (is(componentkey::tc) || is(componentkey::tb))
        return units::kelvinOfCelsius(output.value) > 0;
    if (is(componentkey::pc) || is(componentkey::vc) || is(componentkey::mw) || is(componentkey::sg))
        return output.value > 0;
    return true;
}

}  // namespace

Refusal outsideCorrelationRange()
{
    return {RefusalCode::badInput, QStringLiteral("its carbon number is outside the correlation's range")};
}

Refusal noValidCorrelationResult()
{
    return {RefusalCode::noSuchState, QStringLiteral("the correlation gives no valid properties from its inputs")};
}

Refusal unknownCorrelationCode()
{
    return {RefusalCode::badInput, QStringLiteral("the correlation code is unknown")};
}

void dropGivenSlope(Dictionary& component)
{
    component.remove(componentkey::slope);
    Dictionary sources = component.dictionaryValue(componentkey::sources).copy();
    sources.remove(componentkey::slope);
    if (component.contains(componentkey::sources))
        component.setValue(componentkey::sources, sources);
}

Done writeCorrelationResult(Dictionary& component, std::initializer_list<RecordValue> values, CorrelationCode code)
{
    for (const RecordValue& output : values)
        if (!acceptable(output))
            return noValidCorrelationResult();
    QStringList written;
    for (const RecordValue& output : values) {
        component.setValue(output.key, output.value);
        written << output.key;
    }
    if (written.contains(componentkey::omega) && !written.contains(componentkey::slope))
        dropGivenSlope(component);
    setPropertySources(component, written, sourcevalue::correlation(code_number(code)));
    component.setValue(componentkey::corr, code_number(code));
    return {};
}

}  // namespace quorvel
