#pragma once

#include "thermo/QuadraMix.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Where a model's interaction coefficients on a come from: its own (the generalised correlation,
// or a model's table), or none, every coefficient 0.
enum class InteractionCoefficients : std::int8_t { own, none };

// An interaction coefficient on a given for a pair of components (published with a fluid, say),
// which replaces the correlation's for that pair.
struct GivenKaij {
    short i = 0;
    short j = 0;
    double k = 0;
    bool operator==(const GivenKaij&) const = default;
};

// The constants that make a classic cubic one equation of state.
struct ClassicCubicConstants {
    double omega_a;
    double omega_b;
    double critical_compressibility;
    double lambda;
    double m0, m1, m2;  // slope polynomial m0 + m1 omega + m2 omega^2
    double delta1;
    double delta2;
};

// Classic cubic parameters from Tc, Pc and the acentric factor with a Soave alpha
// function, alpha = (1 + m (1 - sqrt(T/Tc)))^2, whose slope m comes from
// m0 + m1 omega + m2 omega^2 or from a value given by the caller. The interaction
// coefficients on a are stored again before every calculation: hydrocarbon pairs get
// generalised coefficients, unless a model has its own table.
class ClaCubic0 : public QuadraMix {
public:
    ClaCubic0() = default;

    // Sizes all three levels below and the component arrays.
    void number_of_components(short n) override;
    void calculate_parameters_of_pure_components() override;

    // From now on this model and `other`, the two phase models of one fluid (the same equation
    // of state and components, sized already), keep one set of pair parameters, interaction
    // coefficients and generalised coefficients: the pairs worked out for one serve the other
    // at the same temperature. Sizing either again parts them.
    void shareParametersWith(ClaCubic0& other);

    // Interaction coefficients on a for every pair below the diagonal by the generalised
    // correlation, or 0 where the model is to calculate without them.
    void read_BIP();
    // Where the coefficients of the next calculations come from; kept when the model is sized
    // again. Both phase models of a fluid are to take the same.
    void setInteractionCoefficients(InteractionCoefficients source) { interaction_source = source; }
    [[nodiscard]] InteractionCoefficients interactionCoefficients() const { return interaction_source; }
    // Coefficients given for pairs of components, in place of the generalised correlation's
    // (while the model's coefficients are its own); cleared when the model is sized again.
    // Both phase models of a fluid are to take the same.
    void setGivenKaij(std::vector<GivenKaij> pairs);
    [[nodiscard]] const std::vector<GivenKaij>& givenKaij() const { return given_kaij; }

    [[nodiscard]] double slopeM0() const { return m0; }
    [[nodiscard]] double slopeM1() const { return m1; }
    [[nodiscard]] double slopeM2() const { return m2; }
    [[nodiscard]] const std::vector<double>& criticalTemperature() const { return critical_temperature; }  // K
    [[nodiscard]] const std::vector<double>& criticalPressure() const { return critical_pressure; }        // Pa
    [[nodiscard]] const std::vector<double>& criticalVolume() const { return critical_volume; }            // m3/mol
    [[nodiscard]] const std::vector<double>& acentricFactor() const { return acentric_factor; }
    [[nodiscard]] const std::vector<double>& slopeInUse() const { return slope; }
    [[nodiscard]] const std::vector<double>& aCritical() const { return a_critical; }
    [[nodiscard]] const std::vector<double>& bPure() const { return b_pure; }
    [[nodiscard]] const std::vector<double>& givenSlope() const { return given_slope; }
    [[nodiscard]] const std::vector<int>& slopeIsGiven() const { return slope_is_given; }

    // Component data, read when the component is added.
    void setCriticalTemperature(short i, double Tc) { setComponentDatum(critical_temperature, i, Tc); }  // K
    void setCriticalPressure(short i, double Pc) { setComponentDatum(critical_pressure, i, Pc); }        // Pa
    void setCriticalVolume(short i, double Vc) { setComponentDatum(critical_volume, i, Vc); }            // m3/mol
    void setAcentricFactor(short i, double omega) { setComponentDatum(acentric_factor, i, omega); }
    // A slope m_i that replaces the polynomial in the acentric factor.
    void setGivenSlope(short i, double m)
    {
        slope_is_given[i] = 1;
        setComponentDatum(given_slope, i, m);
    }

protected:
    double m0 = 0;
    double m1 = 0;
    double m2 = 0;
    std::vector<double> slope;                 // m_i in use
    std::vector<double> a_critical;            // omega_a R^2 Tc^2 / Pc
    std::vector<double> b_pure;                // omega_b R Tc / Pc

    void setEquationConstants(const ClassicCubicConstants& c);
    // The coefficients a calculation starts from: the generalised correlation.
    virtual void applyInteractionCoefficients() { read_BIP(); }
    double polynomialSlope(short i) const;
    // slope from the polynomial, a_critical, b_pure, no volume translation.
    void setClassicParameters(short i);

private:
    void setComponentDatum(std::vector<double>& data, short i, double value)
    {
        data[i] = value;
        componentDataChanged();
    }

    std::vector<double> critical_temperature;  // K
    std::vector<double> critical_pressure;     // Pa
    std::vector<double> critical_volume;       // m3/mol
    std::vector<double> acentric_factor;
    std::vector<double> given_slope;
    std::vector<int> slope_is_given;           // 1: given_slope replaces the polynomial

    // The generalised coefficients depend only on the names, molar weights and critical data:
    // they are worked out again only when one of those changed since the last calculation.
    struct CorrelationInputs {
        std::vector<std::string> names;
        std::vector<double> critical_temperature, critical_pressure, critical_volume, molar_weight;
        std::vector<GivenKaij> given;
    };
    // The generalised coefficients, what they were made of, and the interaction coefficients'
    // revision right after they were last stored; shared like the pair parameters.
    struct GeneralisedCoefficients {
        Matrix kaij;
        CorrelationInputs inputs;
        InteractionCoefficients source = InteractionCoefficients::own;
        unsigned long generation = 0;  // counts the times they were worked out
        unsigned long stored_at_revision = 0;
    };
    bool correlationInputsChanged();
    void calculateGeneralisedKaij();
    bool pureParametersCurrent();
    void calculateDiagonalTerms();
    bool pairParametersCurrent();
    void calculatePairParameters();
    void calculateCrossParameters();

    std::shared_ptr<GeneralisedCoefficients> generalised;  // never null
    std::vector<GivenKaij> given_kaij;
    InteractionCoefficients interaction_source = InteractionCoefficients::own;
    // What the pure parameters of the last calculation were made of: besides the component
    // data, of which the count of changes stands for them all.
    struct PureParameterInputs {
        double temperature, omega_a, omega_b, m0, m1, m2;
        unsigned long interaction_revision, component_data_revision;
        bool operator==(const PureParameterInputs&) const = default;
    };
    std::optional<PureParameterInputs> pure_parameter_inputs;
    // The component data's count of changes and the generalised coefficients' generation at
    // which the correlation inputs were last found the same as the coefficients were made of.
    struct CorrelationCheck {
        unsigned long component_data_revision, generation;
        bool operator==(const CorrelationCheck&) const = default;
    };
    std::optional<CorrelationCheck> correlation_checked;
    // The pairs' generation, this model's diagonal terms' generation and the interaction
    // coefficients' revision at which the pairs were last found made of this model's diagonal.
    struct PairCheck {
        unsigned long pairs_generation, diagonal_generation, interaction_revision;
        bool operator==(const PairCheck&) const = default;
    };
    std::optional<PairCheck> pairs_checked;
    unsigned long diagonal_generation = 0;  // counts the times the diagonal terms were worked out
    // This model's diagonal terms a_ii, da_ii/dT, b_ii and (da_ii/dT) / a_ii, which the pairs
    // are made of.
    std::vector<double> diagonal_a, diagonal_a_dt, diagonal_b, log_slope_a_ii;
};

}  // namespace quorvel
