#pragma once

#include "thermo/FluidPhase.h"

#include <memory>
#include <vector>

namespace quorvel {

// The pair parameters of the components at one temperature, a_ij, b_ij and da_ij/dT, with the
// interaction coefficients on a and b they are made of. The liquid and the vapour model of a
// fluid share one (ClaCubic0::shareParametersWith): the pairs are worked out once for both,
// and kept once.
struct PairParameters {
    Matrix a_ij, b_ij, a_ij_dt;
    Matrix kaij, kbij;
    unsigned long interaction_revision = 0;  // counts the changes of kaij and kbij
    bool kbij_all_zero = true;               // no pair corrects b: b_ij = (b_i + b_j) / 2
    // What the pairs were last worked out from: the diagonal terms of the model that did it,
    // and the interaction coefficients' revision then.
    std::vector<double> made_of;
    unsigned long made_at_revision = 0;
    unsigned long generation = 0;  // counts the times the pairs were worked out
};

// Two-parameter cubic equation of state with volume translation:
//   P = R T / (v_e - b) - a / ((v_e - delta1 b)(v_e - delta2 b)),  v = v_e - c,
// with a, b, c the mixture parameters. The pure-component parameters and the mixing rule
// come from the two virtual operations that the derived classes fill in.
class ICubic : public FluidPhase {
public:
    ICubic();

    void number_of_components(short n) override;
    // T, P and composition given: volume, fugacities and their derivatives, density (g/cm3).
    void describe() override;
    // The same without the fugacities; density in kg/m3.
    void calculate_molar_volume() override;
    // T, v and composition given: the pressure and dP/dv.
    void calculate_pressure() override;
    // T, P, composition and the volume state of resolve_cubic_equation_in_Z given.
    void calculate_fugacities() override;

    // Fills a_ij, b_ij, a_ij_dt, the diagonal terms a_over_b_ii, a_dt_over_b_ii, a_ii_dt2 and shift.
    virtual void calculate_parameters_of_pure_components();
    // Fills the mixture parameters and their composition derivatives.
    virtual void calculate_mixing_parameters();
    // a/(b T) - R omega_a/omega_b at T: zero where a/(b R T) = omega_a/omega_b.
    virtual double equation(double T, void* data);

    // Molar volume and its derivatives from T and P; picks the root by phase type.
    // Returns false (and sets volume_failure) at a pressure that is not positive or when no
    // root lies above the co-volume.
    bool resolve_cubic_equation_in_Z();
    // Whether the last resolve_cubic_equation_in_Z found one root only, which every phase
    // type takes.
    [[nodiscard]] bool oneVolumeRoot() const { return volume_roots == 1; }

    [[nodiscard]] double eosDelta1() const { return delta1; }
    [[nodiscard]] double eosDelta2() const { return delta2; }
    [[nodiscard]] double lambdaConstant() const { return lambda; }
    [[nodiscard]] double criticalCompressibility() const { return critical_compressibility; }
    [[nodiscard]] double omegaA() const { return omega_a; }
    [[nodiscard]] double omegaB() const { return omega_b; }
    [[nodiscard]] double pseudoCriticalVolume() const { return pseudo_critical_volume; }  // m3/mol
    [[nodiscard]] double aMix() const { return a_mix; }  // Pa m6/mol2
    [[nodiscard]] double bMix() const { return b_mix; }  // m3/mol
    [[nodiscard]] double cMix() const { return c_mix; }  // m3/mol
    [[nodiscard]] double cMixDt() const { return c_mix_dt; }
    [[nodiscard]] double aMixDt() const { return a_mix_dt; }
    // d2a/dT2 of the mixture at the last state, worked out when asked: no flash needs it.
    [[nodiscard]] double aMixDt2() const;
    [[nodiscard]] const std::vector<double>& aDn() const { return a_dn; }
    [[nodiscard]] const std::vector<double>& bDn() const { return b_dn; }
    [[nodiscard]] const Matrix& aOverBDn2() const { return a_over_b_dn2; }
    [[nodiscard]] const Matrix& aIj() const { return pairs->a_ij; }
    [[nodiscard]] const Matrix& bIj() const { return pairs->b_ij; }
    [[nodiscard]] double eosVolume() const { return eos_volume; }  // v_e, m3/mol
    [[nodiscard]] double eosDvDt() const { return eos_dv_dt; }
    [[nodiscard]] const std::vector<double>& shiftConstant() const { return shift_constant; }  // m3/mol
    [[nodiscard]] const std::vector<double>& shiftSlope() const { return shift_slope; }        // m3/(mol K)
    [[nodiscard]] const std::vector<double>& lnPhi() const { return ln_phi; }

    void setShiftConstant(short i, double c0)  // m3/mol
    {
        shift_constant[i] = c0;
        componentDataChanged();
    }
    void setShiftSlope(short i, double c1)  // m3/(mol K)
    {
        shift_slope[i] = c1;
        componentDataChanged();
    }
    // False: the mixing parameters and fugacities leave out their composition derivatives
    // (fugacity_dn and the terms that only feed it), for callers that need ln phi alone.
    void setCompositionDerivatives(bool with) { composition_derivatives = with; }
    // False: the mixing parameters leave out their temperature derivatives, one of the three
    // n x n row sums; a_mix_dt and all that is built on it (dv_dt, the fugacities' temperature
    // derivatives) are then not-a-number. For callers that need ln phi alone.
    void setTemperatureDerivatives(bool with) { temperature_derivatives = with; }
    [[nodiscard]] bool temperatureDerivatives() const { return temperature_derivatives; }
    // True, with the composition derivatives left out: calculate_fugacities works out ln phi
    // alone, leaving the fugacities and their temperature and pressure derivatives as they
    // were, and resolve_cubic_equation_in_Z the partial molar volumes and the volume's slopes
    // (dp/dv, dv/dT, dv/dP), for callers that describe the model again after.
    void setLnPhiOnly(bool only) { ln_phi_only = only; }
    // False: the mixing rule neither looks for row sums kept from a composition mixed before nor
    // keeps those of this one, for compositions that do not come again (a trial's iterates).
    void setRowSumsKept(bool kept) { row_sums_kept = kept; }
    // True: where no pair corrects b and the temperature derivatives are left out, the mixing
    // rule sums b's rows from the pure co-volumes, (b_i sum_j x_j + sum_j x_j b_j) / 2, one pass
    // of n instead of n x n; the sums differ from the pairs' by rounding alone. For callers that
    // use only a verdict (a carried stability trial).
    void setCoVolumesMixedLinearly(bool linearly) { co_volumes_mixed_linearly = linearly; }

protected:
    double delta1 = 0;
    double delta2 = 0;
    double lambda = 0;                    // constant of the excess-function form
    double critical_compressibility = 0;
    double omega_a = 0;
    double omega_b = 0;
    double pseudo_critical_volume = 0;    // critical_compressibility b / omega_b, m3/mol
    double a_mix = 0;                     // Pa m6/mol2
    double b_mix = 0;                     // m3/mol
    double a_over_b = 0;
    double c_mix = 0;                     // m3/mol
    double c_mix_dt = 0;
    double a_mix_dt = 0;
    std::vector<double> a_dn;             // 2 sum_j x_j a_ij
    std::vector<double> b_dn;             // 2 sum_j x_j b_ij
    std::vector<double> a_dt_dn;          // 2 sum_j x_j da_ij/dT
    std::vector<double> a_dt_over_b_dn;
    Matrix a_over_b_dn2;
    double a_dt_over_b = 0;
    std::vector<double> a_over_b_dn;
    // a_ij, b_ij, da_ij/dT and the interaction coefficients; never null.
    std::shared_ptr<PairParameters> pairs;
    // Of the pair terms a_ij / b_ij, (da_ij/dT) / b_ij and d2a_ij/dT2 only the diagonal enters
    // the calculations (the excess functions, the pair terms' temperature derivatives): the
    // pairs are not stored, which spares three n x n matrices per model.
    std::vector<double> a_over_b_ii;
    std::vector<double> a_dt_over_b_ii;
    std::vector<double> a_ii_dt2;
    double eos_volume = 0;                // v_e, m3/mol
    double eos_dv_dt = 0;
    double eos_dv_dp = 0;
    std::vector<double> eos_partial_molar_volume;
    std::vector<double> shift;            // c_i(T) = c0_i + c1_i T
    double excess_gibbs = 0;              // gE/RT implied by the mixing rule
    double excess_gibbs_dt = 0;
    std::vector<double> excess_term;
    std::vector<double> excess_term_dt;
    std::vector<double> ln_gamma;
    std::vector<double> ln_gamma_dt;
    std::vector<double> ln_phi;
    bool composition_derivatives = true;  // see setCompositionDerivatives
    bool temperature_derivatives = true;  // see setTemperatureDerivatives
    bool ln_phi_only = false;             // see setLnPhiOnly
    bool row_sums_kept = true;            // see setRowSumsKept
    bool co_volumes_mixed_linearly = false;  // see setCoVolumesMixedLinearly
    int volume_roots = 0;                 // roots above the co-volume, see oneVolumeRoot

    // dP/dv, dP/da and dP/db of the untranslated equation at v_e.
    struct PressureSlopes {
        double dp_dv;
        double dp_da;
        double dp_db;
    };
    PressureSlopes pressureSlopes(double v_e) const;
    // Whether the calculations are to work out ln phi alone (see setLnPhiOnly).
    [[nodiscard]] bool lnPhiAlone() const { return ln_phi_only && !composition_derivatives; }
    void reportVolumeFailure();

private:
    // The body of calculate_fugacities, which as a virtual function cannot have
    // processor-specific forms.
    void fugacitiesWithDerivatives();
    void temperatureDerivativesOfExcessTerms();
    std::vector<double> mean_term_dn;  // sum_k x_k d(excess_term_k)/dn_j, scratch of calculate_fugacities
    // Scratch of calculate_fugacities: d ln phi_i / dv_e, d ln phi_i / db and P phi_i.
    std::vector<double> volume_slope, covolume_slope, fugacity_coefficient_p;
    std::vector<double> shift_constant;   // c0_i, m3/mol
    std::vector<double> shift_slope;      // c1_i, m3/(mol K)
};

}  // namespace quorvel
