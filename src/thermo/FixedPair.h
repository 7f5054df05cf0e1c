#pragma once

#include "numeric/Quantities.h"
#include "thermo/VLE.h"

namespace quorvel {

// The two quantities a solve holds fixed, each in its own type, and the type of problem
// they pose. Made only by the factories, so that the problem type and the fixed values
// cannot disagree, and a temperature or pressure enters only with its unit.
class FixedPair {
public:
    [[nodiscard]] static constexpr FixedPair temperatureAndPressure(Temperature T, Pressure P)
    {
        return FixedPair(problem_type::fixed_T_and_P, T, P, 0);
    }
    // A point on a saturation curve or inside the envelope at T: the molar vapour fraction.
    [[nodiscard]] static constexpr FixedPair temperatureAndVapourFraction(Temperature T, double vapourFraction)
    {
        return FixedPair(problem_type::fixed_T_and_Fv, T, kNoPressure, vapourFraction);
    }
    // The same problem with its fixed values in the other order.
    [[nodiscard]] static constexpr FixedPair vapourFractionAndTemperature(double vapourFraction, Temperature T)
    {
        return FixedPair(problem_type::fixed_Fv_and_T, T, kNoPressure, vapourFraction);
    }
    [[nodiscard]] static constexpr FixedPair pressureAndVapourFraction(Pressure P, double vapourFraction)
    {
        return FixedPair(problem_type::fixed_P_and_Fv, kNoTemperature, P, vapourFraction);
    }
    // The fraction of the volume that is vapour, as read in an inclusion.
    [[nodiscard]] static constexpr FixedPair temperatureAndVolumetricVapourFraction(Temperature T,
                                                                                   double volumetricFraction)
    {
        return FixedPair(problem_type::fixed_T_and_volumetric_Fv, T, kNoPressure, volumetricFraction);
    }
    // A point on an isochore: the molar volume of the feed in m3/mol.
    [[nodiscard]] static constexpr FixedPair temperatureAndMolarVolume(Temperature T, double molarVolume)
    {
        return FixedPair(problem_type::fixed_T_and_v, T, kNoPressure, 0, molarVolume);
    }
    // The same where the isochore is steep, fixed by its pressure instead (m3/mol).
    [[nodiscard]] static constexpr FixedPair pressureAndMolarVolume(Pressure P, double molarVolume)
    {
        return FixedPair(problem_type::fixed_P_and_v, kNoTemperature, P, 0, molarVolume);
    }

    [[nodiscard]] constexpr problem_type problem() const { return mProblem; }
    // The fixed values; each means something only where the problem fixes its quantity.
    [[nodiscard]] constexpr Temperature temperature() const { return mTemperature; }
    [[nodiscard]] constexpr Pressure pressure() const { return mPressure; }
    // Molar, or volumetric where the problem fixes the volumetric fraction.
    [[nodiscard]] constexpr double vapourFraction() const { return mVapourFraction; }
    // m3/mol of feed.
    [[nodiscard]] constexpr double molarVolume() const { return mMolarVolume; }

private:
    static constexpr Temperature kNoTemperature = Temperature::fromKelvin(0);
    static constexpr Pressure kNoPressure = Pressure::fromBar(0);

    constexpr FixedPair(problem_type problem, Temperature T, Pressure P, double vapourFraction, double molarVolume = 0)
        : mProblem(problem), mTemperature(T), mPressure(P), mVapourFraction(vapourFraction), mMolarVolume(molarVolume)
    {
    }

    problem_type mProblem;
    Temperature mTemperature;
    Pressure mPressure;
    double mVapourFraction;
    double mMolarVolume;
};

}  // namespace quorvel
