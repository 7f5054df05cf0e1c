#pragma once
// Temperatures and pressures as values that know their unit. The engine works in kelvin and
// pascal; a value read in degrees Celsius or bar enters through fromCelsius/fromBar and leaves
// through celsius()/bar(), so that each conversion is written here once.

#include "numeric/Units.h"

namespace quorvel {

class Temperature {
public:
    [[nodiscard]] static constexpr Temperature fromKelvin(double kelvin) { return Temperature(kelvin); }
    [[nodiscard]] static constexpr Temperature fromCelsius(double celsius)
    {
        return Temperature(celsius + units::kKelvinOffset);
    }

    [[nodiscard]] constexpr double kelvin() const { return mKelvin; }
    [[nodiscard]] constexpr double celsius() const { return mKelvin - units::kKelvinOffset; }

    // (No <=>: the header it needs is more than moc can read, and moc reads headers that use these.)
    friend constexpr bool operator==(Temperature, Temperature) = default;
    friend constexpr bool operator<(Temperature a, Temperature b) { return a.mKelvin < b.mKelvin; }
    friend constexpr bool operator>(Temperature a, Temperature b) { return b < a; }

private:
    explicit constexpr Temperature(double kelvin) : mKelvin(kelvin) {}
    double mKelvin;
};

// Held in bar, the unit in which records and the engine's entry points hand pressures over:
// a pressure read back in the unit it was made in keeps every bit, and pascal() is the
// engine's own conversion of it, so that passing a value through this type changes no result.
class Pressure {
public:
    [[nodiscard]] static constexpr Pressure fromPascal(double pascal) { return Pressure(pascal * units::kBarPerPascal); }
    [[nodiscard]] static constexpr Pressure fromBar(double bar) { return Pressure(bar); }

    [[nodiscard]] constexpr double pascal() const { return mBar * units::kPascalPerBar; }
    [[nodiscard]] constexpr double bar() const { return mBar; }

    friend constexpr bool operator==(Pressure, Pressure) = default;
    friend constexpr bool operator<(Pressure a, Pressure b) { return a.mBar < b.mBar; }
    friend constexpr bool operator>(Pressure a, Pressure b) { return b < a; }

private:
    explicit constexpr Pressure(double bar) : mBar(bar) {}
    double mBar;
};

namespace units {

// The kelvin of a temperature in degrees Celsius and back; the pascal of a pressure in bar and back.
[[nodiscard]] constexpr double kelvinOfCelsius(double celsius) { return Temperature::fromCelsius(celsius).kelvin(); }
[[nodiscard]] constexpr double celsiusOfKelvin(double kelvin) { return Temperature::fromKelvin(kelvin).celsius(); }
[[nodiscard]] constexpr double pascalOfBar(double bar) { return Pressure::fromBar(bar).pascal(); }
[[nodiscard]] constexpr double barOfPascal(double pascal) { return Pressure::fromPascal(pascal).bar(); }

// The scales the correlations work in and the editor shows besides the stored ones.
[[nodiscard]] constexpr double rankineOfKelvin(double t) { return t * kRankinePerKelvin; }
[[nodiscard]] constexpr double rankineOfCelsius(double t) { return (t + kKelvinOffset) * kRankinePerKelvin; }
[[nodiscard]] constexpr double celsiusOfRankine(double r) { return r / kRankinePerKelvin - kKelvinOffset; }
[[nodiscard]] constexpr double fahrenheitOfCelsius(double t) { return t * kRankinePerKelvin + kFahrenheitAtZeroCelsius; }
[[nodiscard]] constexpr double celsiusOfFahrenheit(double f) { return (f - kFahrenheitAtZeroCelsius) / kRankinePerKelvin; }
[[nodiscard]] constexpr double psiaOfBar(double p) { return p / kBarPerPsia; }
[[nodiscard]] constexpr double barOfPsia(double p) { return p * kBarPerPsia; }

} // namespace units

} // namespace quorvel
