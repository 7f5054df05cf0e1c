#pragma once

namespace quorvel {

// The engine behind a calculation interface (CalculationInterface, CAlphaBetaModelInterface),
// for the tests that check the engine's own state after the interface's calculations (null
// for a fluid type without an engine).
struct EngineAccess {
    template <class Interface>
    static auto* of(const Interface& calculation)
    {
        return calculation.oil.get();
    }
};

template <class Interface>
auto* engineOf(const Interface& calculation)
{
    return EngineAccess::of(calculation);
}

}  // namespace quorvel
