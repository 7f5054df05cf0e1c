#pragma once
// A record's drawing without a plot: it answers the line style it was given.

#include "calc/Drawing.h"
#include "records/CCurveFormat.h"
#include "records/Color.h"

#include <optional>

namespace quorvel::test {

class FakeCurveDrawing final : public CurveDrawing
{
public:
    explicit FakeCurveDrawing(qint32 size = 1, std::optional<Color> color = std::nullopt)
        : mSize(size), mColor(color) { }

    void copyStyleInto(CCurveFormat& format) const override
    {
        format.setSize(mSize);
        if (mColor)
            format.setColor(*mColor);
    }

private:
    qint32 mSize;
    std::optional<Color> mColor;
};

} // namespace quorvel::test
