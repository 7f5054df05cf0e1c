#pragma once
// How a phase-diagram record is drawn, as the record sees it: the layer that draws the
// records implements these and hands them to the records, which never see a plot.

namespace quorvel {

class CCurveFormat;

// The drawing of a record in a view (run time only). The record owns it: letting go of
// it, for a new one or by freeing the record, takes the drawing out of its view.
class Drawing
{
public:
    virtual ~Drawing() = default;
};

// The drawing of a record drawn as one curve (an envelope branch, an isochore).
class CurveDrawing : public Drawing
{
public:
    // Takes the line size and, when the curve has one of its own, the colour last set on
    // the drawn curve into the format.
    virtual void copyStyleInto(CCurveFormat& format) const = 0;
};

} // namespace quorvel
