/*
 * Supplies the engines that the plot document gets from make(). By default this is a
 * ModelCurveEngine, which passes every setter, getter and step call straight on to a
 * CAlphaBetaModelInterface of its own. A factory kept in a function-local static can replace it:
 * make() calls that factory whenever one is installed, and setFactory with an empty function
 * brings back the model engine.
 */
#include "app/AlphaBetaCurveEngine.h"

#include "calc/CAlphaBetaModelInterface.h"

namespace quorvel {

namespace {

// Each instance owns its own model, so two engines from make() never share curve state.
class ModelCurveEngine : public AlphaBetaCurveEngine
{
public:
    void setTh(double value) override { model.setTh(value); }
    void setTfv(double value) override { model.setTfv(value); }
    void setFv(double value) override { model.setFv(value); }
    void setCO2(double value) override { model.setCO2(value); }
    void setN2(double value) override { model.setN2(value); }
    void setH2S(double value) override { model.setH2S(value); }
    void setHomog(Homogenisation value) override { model.setHomog(value); }
    void setInputParameters(Temperature Th, Temperature Tfv, double Fv, double CO2, double N2, double H2S,
                            Homogenisation homog) override
    {
        model.setInputParameters(Th, Tfv, Fv, CO2, N2, H2S, homog);
    }

    double getTh() const override { return model.getTh(); }
    double getTfv() const override { return model.getTfv(); }
    double getFv() const override { return model.getFv(); }
    double getCO2() const override { return model.getCO2(); }
    double getN2() const override { return model.getN2(); }
    double getH2S() const override { return model.getH2S(); }
    Homogenisation getHomog() const override { return model.getHomog(); }

    FirstCurvePoint firstAlphaBeta() override { return model.firstAlphaBeta(); }
    NextCurvePoint nextAlphaBeta() override { return model.nextAlphaBeta(); }

private:
    CAlphaBetaModelInterface model;
};

// The static is created on first use and shared by make() and setFactory().
AlphaBetaCurveEngine::Factory& installedFactory()
{
    static AlphaBetaCurveEngine::Factory factory;
    return factory;
}

}  // namespace

std::unique_ptr<AlphaBetaCurveEngine> AlphaBetaCurveEngine::make()
{
    // An empty std::function tests false, so the model engine is the fallback until a factory is
    // set.
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<ModelCurveEngine>();
}

void AlphaBetaCurveEngine::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

}  // namespace quorvel
