#include "editor/SheetUnits.h"

#include "characterisation/MeasuredPoint.h"
#include "numeric/Units.h"
#include "platform/AlertService.h"
#include "platform/TabOrder.h"
#include "widgets/FieldRules.h"
#include "widgets/NumberFields.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace quorvel {

using namespace units;

namespace {

bool isUnitNumber(int number)
{
    return number >= 0 && number < kUnitCodeCount;
}

template <typename Unit>
bool convertsBetween(Unit from, Unit to)
{
    return from != to && isUnitNumber(code_number(from)) && isUnitNumber(code_number(to));
}

}  // namespace

double barOfPressure(double p, PressureUnit unit)
{
    switch (unit) {
    case PressureUnit::psia: return p * kBarPerPsia;
    case PressureUnit::pa: return p / kPascalPerBar;
    case PressureUnit::mpa: return p * kBarPerMegapascal;
    default: return p;
    }
}

Pressure pressureOf(double p, PressureUnit unit)
{
    return unit == PressureUnit::pa ? Pressure::fromPascal(p) : Pressure::fromBar(barOfPressure(p, unit));
}

Temperature temperatureOf(double t, TemperatureUnit unit)
{
    return Temperature::fromKelvin(kelvinOfTemperature(t, unit));
}

double kelvinOfTemperature(double t, TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::celsius: return t + kKelvinOffset;
    case TemperatureUnit::fahrenheit: return (t - kFahrenheitAtZeroCelsius) / kRankinePerKelvin + kKelvinOffset;
    case TemperatureUnit::rankine: return t / kRankinePerKelvin;
    default: return t;
    }
}

double convertedPressure(double p, PressureUnit from, PressureUnit to)
{
    if (!convertsBetween(from, to))
        return p;
    using enum PressureUnit;
    switch (from) {
    case bar:
        switch (to) {
        case psia: return p / kBarPerPsia;
        case pa: return p * kPascalPerBar;
        default: return p * kMegapascalPerBar;
        }
    case psia:
        switch (to) {
        case bar: return p * kBarPerPsia;
        case pa: return p * kPascalPerPsia;
        default: return p * kMegapascalPerPsia;
        }
    case pa:
        switch (to) {
        case bar: return p / kPascalPerBar;
        case psia: return p / kPascalPerPsia;
        default: return p / kPascalPerMegapascal;
        }
    default:  // MPa
        switch (to) {
        case bar: return p * kBarPerMegapascal;
        case psia: return p / kMegapascalPerPsia;
        default: return p * kPascalPerMegapascal;
        }
    }
}

double convertedTemperature(double t, TemperatureUnit from, TemperatureUnit to)
{
    if (!convertsBetween(from, to))
        return t;
    using enum TemperatureUnit;
    switch (from) {
    case kelvin:
        switch (to) {
        case celsius: return t - kKelvinOffset;
        case fahrenheit: return (t - kKelvinOffset) * kRankinePerKelvin + kFahrenheitAtZeroCelsius;
        default: return t * kRankinePerKelvin;
        }
    case celsius:
        switch (to) {
        case kelvin: return t + kKelvinOffset;
        case fahrenheit: return t * kRankinePerKelvin + kFahrenheitAtZeroCelsius;
        default: return (t + kKelvinOffset) * kRankinePerKelvin;
        }
    case fahrenheit:
        switch (to) {
        case kelvin: return (t - kFahrenheitAtZeroCelsius) / kRankinePerKelvin + kKelvinOffset;
        case celsius: return (t - kFahrenheitAtZeroCelsius) / kRankinePerKelvin;
        default: return t + kRankineAtZeroFahrenheit;
        }
    default:  // degrees Rankine
        switch (to) {
        case kelvin: return t / kRankinePerKelvin;
        case celsius: return t / kRankinePerKelvin - kKelvinOffset;
        default: return t - kRankineAtZeroFahrenheit;
        }
    }
}

void convertPressure(std::optional<double>& value, PressureUnit& unit, QLineEdit& field, const QComboBox& popup)
{
    const PressureUnit selected = selectedPressureUnit(popup);
    if (value)
        value = convertedPressure(*value, unit, selected);
    showHeldValue(field, value);
    unit = selected;
}

void convertTemperature(std::optional<double>& value, TemperatureUnit& unit, QLineEdit& field,
                        const QComboBox& popup)
{
    const TemperatureUnit selected = selectedTemperatureUnit(popup);
    if (value)
        value = convertedTemperature(*value, unit, selected);
    showHeldValue(field, value);
    unit = selected;
}

PressureUnit selectedPressureUnit(const QComboBox& popup)
{
    return pressureUnitFromNumber(popup.currentIndex());
}

TemperatureUnit selectedTemperatureUnit(const QComboBox& popup)
{
    return temperatureUnitFromNumber(popup.currentIndex());
}

void selectUnit(QComboBox& popup, PressureUnit unit)
{
    popup.setCurrentIndex(code_number(unit));
}

void selectUnit(QComboBox& popup, TemperatureUnit unit)
{
    popup.setCurrentIndex(code_number(unit));
}

void setTemperatureRule(QLineEdit& field, const QComboBox& unitPopup)
{
    setNumberRule(field, {InputQuantity::temperature, [&unitPopup](double t) {
                              return convertedTemperature(t, selectedTemperatureUnit(unitPopup), TemperatureUnit::celsius);
                          }});
}

void setPressureRule(QLineEdit& field, const QComboBox& unitPopup)
{
    setNumberRule(field, {InputQuantity::pressure, [&unitPopup](double p) {
                              return convertedPressure(p, selectedPressureUnit(unitPopup), PressureUnit::bar);
                          }});
}

bool takeTypedNumber(QLineEdit& field, std::optional<double>& value)
{
    const std::optional<double> typed = takeFieldNumber(field);
    if (!typed) {
        showHeldValue(field, value);
        return false;
    }
    value = typed;
    return true;
}

bool takeEditedNumber(QLineEdit& field, std::optional<double>& value)
{
    if (!value && field.text().trimmed().isEmpty())
        return false;
    return takeTypedNumber(field, value);
}

void showHeldValue(QLineEdit& field, const std::optional<double>& value)
{
    if (value)
        setDoubleValue2(field, *value);
    else
        field.clear();
}

void addPressureUnitItems(QComboBox& popup)
{
    popup.addItems({QStringLiteral("bar"), QStringLiteral("psia"), QStringLiteral("Pa"), QStringLiteral("MPa")});
}

void addTemperatureUnitItems(QComboBox& popup)
{
    popup.addItems({QStringLiteral("K"), QStringLiteral("\u00b0C"), QStringLiteral("\u00b0F"), QStringLiteral("\u00b0R")});
}

// --- Sheets

EditorSheet::EditorSheet(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
}

void EditorSheet::beginSheet(QWidget* window, DidEnd didEnd, void* contextInfo)
{
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    setWindowModality(Qt::WindowModal);
    mDidEnd = std::move(didEnd);
    mContextInfo = contextInfo;
    mOpen = true;
    orderTabByLayout(this);
    adjustSize();
    if (window)  // hangs from the top of the window, centred
        move(window->mapToGlobal(QPoint((window->width() - width()) / 2, 0)));
    show();
    raise();
    activateWindow();
}

void EditorSheet::endSheet(QDialog::DialogCode returnCode)
{
    if (!mOpen)
        return;
    mOpen = false;
    DidEnd didEnd = std::move(mDidEnd);
    mDidEnd = nullptr;
    if (didEnd)
        didEnd(this, returnCode, mContextInfo);
    else
        hide();
}

std::optional<SheetStartPoint> sheetStartPoint(const Dictionary& fluid, QLineEdit& tsatField, const QLineEdit& psatField)
{
    const std::optional<double> celsius = fluid.contains(fluidkey::texp) ? std::optional(measuredTemperatureCelsius(fluid))
                                                                         : takeFieldNumber(tsatField);
    if (!celsius)
        return std::nullopt;
    const std::optional<double> bar =
        fluid.contains(fluidkey::pexp) ? std::optional(fluid.doubleValue(fluidkey::pexp)) : fieldNumber(psatField);
    return SheetStartPoint{*celsius, bar};
}

}  // namespace quorvel
