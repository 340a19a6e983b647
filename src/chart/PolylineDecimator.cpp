/*
 * Collapses a run of points into per-column summaries: StartColumn opens a column with its first
 * point and flushes the previous one, and FlushColumn emits first, lowest and highest (in the
 * order they came) and last. Take flushes the open column and hands over the output.
 */
#include "chart/PolylineDecimator.h"

#include <cmath>

void PolylineDecimator::StartColumn(QPointF point, double column)
{
    FlushColumn();
    haveColumn_ = true;
    column_ = column;
    first_ = lowest_ = highest_ = last_ = point;
    lowestIndex_ = highestIndex_ = 0;
    count_ = 1;
}

void PolylineDecimator::FlushColumn()
{
    if (!haveColumn_)
        return;
    // Skips a point equal to the one just emitted, so a column whose first point is also its
    // lowest adds it once.
    auto append = [this](QPointF p) {
        if (output_.empty() || output_.back() != p)
            output_.push_back(p);
    };
    append(first_);
    if (lowestIndex_ < highestIndex_) {
        append(lowest_);
        append(highest_);
    } else {
        append(highest_);
        append(lowest_);
    }
    append(last_);
    haveColumn_ = false;
}

std::vector<QPointF> PolylineDecimator::Take()
{
    FlushColumn();
    std::vector<QPointF> result;
    result.swap(output_);
    return result;
}
