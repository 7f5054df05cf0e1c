#include "records/PropertySources.h"

#include "records/FluidRecordKeys.h"

namespace quorvel {

const QStringList& sourcedPropertyKeys()
{
    using namespace componentkey;
    static const QStringList keys{mw, sg, tc, pc, vc, omega, tb, slope};
    return keys;
}

void setPropertySources(Dictionary& component, const QStringList& keys, const QString& source)
{
    Dictionary sources = component.dictionaryValue(componentkey::sources).copy();
    for (const QString& key : keys)
        sources.setValue(key, source);
    component.setValue(componentkey::sources, sources);
}

QString recordedPropertySource(const Dictionary& component, const QString& key)
{
    const Value sources = component.value(componentkey::sources);
    if (!sources.isDictionary())
        return {};
    const Value source = sources.toDictionary().value(key);
    return source.isString() ? source.toString() : QString();
}

}  // namespace quorvel
