#pragma once

#include "numeric/Matrix.h"
#include "numeric/Quantities.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

class ClaCubic0;

// The saturation curve of a feed z, followed by continuation as Michelsen (1980) proposed: the
// states where z is in equilibrium with an incipient phase w, in the variables
//   X = (ln K_1 .. ln K_m, ln T, ln P),  K_i = w_i / z_i,
// of the m components present, which solve
//   ln K_i + ln phi_i(w) - ln phi_i(z) = 0,  sum z_i K_i - 1 = 0,  X_s = S.
// One curve holds the dew and the bubble points: at a critical point every ln K passes 0 and
// the incipient phase turns from the heavier into the lighter. Each step fixes the variable
// that changes fastest along the curve, predicts from the tangents of the last two points and
// corrects by Newton's method. Its length follows the curve: it grows where a straight line
// from the last point would have come near the point found, and shrinks where the curve
// bends, so that the chord between two points stays within the tolerances given.
//
// Each phase keeps the root of the cubic it had at the point before (the one nearest its
// volume): the curve is followed through metastable stretches too, and each point says
// whether its phases are on their roots of lower Gibbs energy. The model's composition,
// temperature and pressure are left at the last evaluation.
class SaturationCurve {
public:
    // The variables' indices after the ln K.
    struct PhaseState {
        double eos_volume = 0;    // m3/mol of the untranslated equation
        double molar_volume = 0;  // m3/mol, translated
        double density = 0;       // g/cm3
        bool lowest_root = true;  // of lower Gibbs energy, where the cubic has two roots
    };
    struct Point {
        double T = 0;  // K
        double P = 0;  // Pa
        std::vector<double> X;          // ln K of the components present, ln T, ln P
        std::vector<double> tangent;    // dX along the curve, of unit length, in the direction of travel
        std::vector<double> incipient;  // w, one mole fraction per component of the model
        PhaseState feed, incipient_phase;
        int iterations = 0;  // of the Newton solve that found it
        // d tm / d ln P of the incipient phase at fixed T, the feed's tangent-plane distance from
        // it: positive where the feed splits below the point and is one phase above it.
        double opening = 0;
        // The incipient phase is lighter than the feed (lower density): a bubble point.
        [[nodiscard]] bool incipientLighter() const { return incipient_phase.density < feed.density; }
        // Whether the phases are on their roots of lower Gibbs energy.
        [[nodiscard]] bool onLowestRoots() const { return feed.lowest_root && incipient_phase.lowest_root; }
    };
    // The tolerances of a step: how far the chord between two points may pass from the curve (K,
    // and Pa or a share of the pressure, the larger), and the largest changes of ln T, ln P and
    // each ln K along one step.
    struct StepLimits {
        double chord_T = 0.1;
        double chord_P = 5000;
        double chord_share_P = 1e-3;
        double largest_lnT = 0.1;
        double largest_lnP = 1;
        double largest_lnK = 3;
    };

    // The model gives both roots of the cubic; z holds one mole fraction per component of the
    // model (0 for those absent).
    SaturationCurve(ClaCubic0& model, const std::vector<double>& z);

    [[nodiscard]] int presentCount() const { return static_cast<int>(present.size()); }
    [[nodiscard]] const std::vector<int>& presentComponents() const { return present; }

    // The bubble (incipientLighter) or dew point at the pressure P (Pa), or at the temperature
    // T (K), from Wilson's K-values; nothing where the solve does not converge or falls onto
    // the feed.
    // At the pressure, nothing is solved where Wilson's K-values put the point below
    // `lowestWilsonT` (K).
    [[nodiscard]] std::optional<Point> atPressure(double P, bool incipientLighter, double lowestWilsonT = 0);
    [[nodiscard]] std::optional<Point> atTemperature(Temperature T, bool incipientLighter);
    // The point next to a critical point (T in K, P in Pa, v the untranslated molar volume) on
    // the side of ln K = lnK (one per component present, small): the incipient phase differs from
    // the feed along the critical direction, with X_s fixed at its value there.
    [[nodiscard]] std::optional<Point> besideCriticalPoint(double T, double P, double v, const std::vector<double>& lnK);
    // The point with X_fixed at `value`, solved from X with the roots of `near`; its tangent
    // turned along `direction` (a vector of X), when one is given.
    [[nodiscard]] std::optional<Point> solve(std::vector<double> X, int fixed, const Point& near,
                                             const std::vector<double>* direction = nullptr);

    // The continuation from the point given, in the direction of its tangent.
    void follow(const Point& from, const StepLimits& limits);
    // The next point of the curve followed; nothing when no step, down to the smallest, converges.
    [[nodiscard]] std::optional<Point> next();
    // The last point reached, the one next() goes on from.
    [[nodiscard]] const Point& last() const { return current; }

    // The index of ln T and of ln P in X.
    [[nodiscard]] int lnTIndex() const { return presentCount(); }
    [[nodiscard]] int lnPIndex() const { return presentCount() + 1; }

private:
    struct Phase {
        std::vector<double> lnPhi, lnPhiT, lnPhiP;  // ln phi and its derivatives with T and P
        Matrix dn;                                  // d ln f_i / dx_j of the model (others held)
        PhaseState state;
        bool two_roots = false;       // the cubic has two roots here
        bool on_liquid_root = false;  // the smaller of them is the one taken
    };
    // The derivatives of ln phi an evaluation works out besides it.
    enum class Derivatives : std::int8_t { none, temperatureAndPressure, all };
    // ln phi of composition x (one per component) at T and P on the root nearest `volume` (the
    // one of its kind where it is 0: the smaller for a liquid); false where the cubic has no root.
    bool evaluate(const std::vector<double>& x, double T, double P, double volume, bool liquid, Derivatives derivatives,
                  Phase& out);
    // Residuals and Jacobian of the system at X with X_fixed = value; false where a phase has no root.
    bool system(const std::vector<double>& X, int fixed, double value, const Point& near, bool derivatives);
    std::optional<Point> newton(std::vector<double> X, int fixed, double value, const Point& near, int iterations);
    // The tangent of the point solved last, turned along direction where one is given.
    bool tangentAt(Point& point, const std::vector<double>* direction);
    Point pointAt(const std::vector<double>& X, int iterations);
    void judgeRoots(Point& point);
    // The start of atPressure and atTemperature from Wilson's K-values.
    std::optional<Point> fromWilson(double T, double P, bool incipientLighter, int fixed);
    // The incipient phase's composition at X, and z_i K_i of each component present, into their
    // members; answers sum z_i K_i.
    double incipientAt(const std::vector<double>& X);

    ClaCubic0& model;
    std::vector<double> feed;  // one per component of the model
    std::vector<int> present;
    Phase feedPhase, incipientPhase;
    std::vector<double> incipient;   // w at the X of the last system, one per component of the model
    std::vector<double> feedTimesK;  // z_i K_i there, one per component present
    std::vector<double> residual;
    Matrix jacobian, factored;
    std::vector<double> work, solution;

    StepLimits limits;
    Point current, before;
    bool hasBefore = false;
    double step = 0;  // length along the curve in X of the next step
};

}  // namespace quorvel
