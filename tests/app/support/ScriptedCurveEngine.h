#pragma once
// An alpha-beta curve engine that plays a script of steps per homogenisation temperature,
// in place of the model, for the document and panel tests.

#include "app/AlphaBetaCurveEngine.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace quorvel::test {

constexpr double kCelsiusZero = 273.15;

// A step's code as the script gives it: 0 a point; for a first step otherwise the number of
// its equilibrium failure, for a next step 1 a retry and -1 the curve's end.
struct EngineStep
{
    signed char code;
    double alpha = 0, beta = 0, pressure = 0;
    int errorIndex = 0;
};

// What an engine holds when a curve starts: kelvin and fractions.
struct EngineInputs
{
    double Th, Tfv, Fv, CO2, N2, H2S;
    Homogenisation homog;
};

// Steps by Th in kelvin, as the engine holds it; an inclusion without steps ends at once (-1).
struct EngineScript
{
    std::map<double, std::deque<EngineStep>> stepsByTh;
    std::vector<EngineInputs> started;  // one entry per curve started, in order
    int steps = 0;
    int liveEngines = 0;
    int enginesMade = 0;
};

class ScriptedCurveEngine : public AlphaBetaCurveEngine
{
public:
    explicit ScriptedCurveEngine(EngineScript& script) : mScript(script)
    {
        ++mScript.liveEngines;
        ++mScript.enginesMade;
    }
    ~ScriptedCurveEngine() override { --mScript.liveEngines; }

    void setTh(double v) override { mTh = v; }
    void setTfv(double v) override { mTfv = v; }
    void setFv(double v) override { mFv = v; }
    void setCO2(double v) override { mCO2 = v; }
    void setN2(double v) override { mN2 = v; }
    void setH2S(double v) override { mH2S = v; }
    void setHomog(Homogenisation v) override { mHomog = v; }
    void setInputParameters(Temperature th, Temperature tfv, double fv, double co2, double n2, double h2s,
                            Homogenisation mode) override
    {
        mTh = th.kelvin(), mTfv = tfv.kelvin(), mFv = fv / 100, mCO2 = co2 / 100, mN2 = n2 / 100;
        mH2S = h2s / 100, mHomog = mode;
    }
    double getTh() const override { return mTh; }
    double getTfv() const override { return mTfv; }
    double getFv() const override { return mFv; }
    double getCO2() const override { return mCO2; }
    double getN2() const override { return mN2; }
    double getH2S() const override { return mH2S; }
    Homogenisation getHomog() const override { return mHomog; }
    FirstCurvePoint firstAlphaBeta() override
    {
        mScript.started.push_back({mTh, mTfv, mFv, mCO2, mN2, mH2S, mHomog});
        const auto [code, point] = step();
        if (code == 0)
            return point;
        return code > 0 ? static_cast<equilibrium_failure>(code) : equilibrium_failure::solve_failed;
    }
    NextCurvePoint nextAlphaBeta() override
    {
        // A curve's end carries the failure of the last scripted step.
        const auto failure = [this] { return static_cast<equilibrium_failure>(mErrorIndex); };
        switch (const auto [code, point] = step(); code) {
        case 0: return point;
        case 1: return CurveStop::retry(failure());
        default: return CurveStop::end(failure());
        }
    }

private:
    // The next scripted code, with its point (pressure in bar) where the code is 0.
    std::pair<signed char, AlphaBetaPoint> step()
    {
        ++mScript.steps;
        std::deque<EngineStep>& steps = mScript.stepsByTh[mTh];
        if (steps.empty())
            return {-1, {}};
        const EngineStep next = steps.front();
        steps.pop_front();
        mErrorIndex = next.errorIndex;
        return {next.code, {next.alpha, next.beta, Pressure::fromBar(next.pressure)}};
    }
    EngineScript& mScript;
    double mTh = 0, mTfv = 0, mFv = 0, mCO2 = 0, mN2 = 0, mH2S = 0;
    Homogenisation mHomog = Homogenisation::toVapour;
    int mErrorIndex = 0;
};

}  // namespace quorvel::test
