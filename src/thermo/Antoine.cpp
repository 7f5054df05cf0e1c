#include "thermo/Antoine.h"

#include "numeric/Quantities.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

void Antoine::set_constants(double a_, double b_, double c_)
{
    a = a_;
    b = b_;
    c = c_;
}

double Antoine::Psat(double T)
{
    const double t = units::celsiusOfKelvin(T);
    if (c + t < 0)
        return 1e-20;
    // Clamped so that far outside its range the correlation stays finite and positive.
    const double y = std::clamp(std::log(10.0) * (a - b / (c + t)), -100.0, 500.0);
    return std::exp(y) * units::kPascalPerMmHg;
}

double Antoine::Tsat(double P)
{
    const double t = b / (a - std::log10(P / units::kPascalPerMmHg)) - c;
    return units::kelvinOfCelsius(t);
}

}  // namespace quorvel
