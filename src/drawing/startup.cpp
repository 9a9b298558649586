// The image classes: drawing and geometry, and analysis, filtering and
// signal bridges, installed in one fixed order.
#include "vexa/vexa.hpp"

// Weak until every class of the unit is built: a record not linked in is skipped.
#define VX_UNIT_CLASS(C) extern FClass ci##C __attribute__((weak));
VX_UNIT_CLASS(GridToTilde)
VX_UNIT_CLASS(GridFromTilde)
VX_UNIT_CLASS(GridJoin)
VX_UNIT_CLASS(GridGrade)
VX_UNIT_CLASS(GridTranspose)
VX_UNIT_CLASS(GridReverse)
VX_UNIT_CLASS(GridCentroid)
VX_UNIT_CLASS(GridMoment)
VX_UNIT_CLASS(GridLabelling)
VX_UNIT_CLASS(GridPerspective)
VX_UNIT_CLASS(GridBorder)
VX_UNIT_CLASS(GridConvolve)
VX_UNIT_CLASS(GridScaleBy)
VX_UNIT_CLASS(GridDownscaleBy)
VX_UNIT_CLASS(GridLayer)
VX_UNIT_CLASS(DrawPolygon)
VX_UNIT_CLASS(DrawImage)
VX_UNIT_CLASS(GridDrawPoints)
VX_UNIT_CLASS(GridNoiseGateYuvs)
VX_UNIT_CLASS(GridPack)
VX_UNIT_CLASS(GridUnpack)
VX_UNIT_CLASS(GridRotatificator)
VX_UNIT_CLASS(GridClusterAvg)
VX_UNIT_CLASS(GridLopSpace)
VX_UNIT_CLASS(GridTabread)
VX_UNIT_CLASS(GridTabwrite)
VX_UNIT_CLASS(GridCompress)

void startup_classes3() {
    FClass* const order[] = {
        &ciGridToTilde,
        &ciGridFromTilde,
        &ciGridJoin,
        &ciGridGrade,
        &ciGridTranspose,
        &ciGridReverse,
        &ciGridCentroid,
        &ciGridMoment,
        &ciGridLabelling,
        &ciGridPerspective,
        &ciGridBorder,
        &ciGridConvolve,
        &ciGridScaleBy,
        &ciGridDownscaleBy,
        &ciGridLayer,
        &ciDrawPolygon,
        &ciDrawImage,
        &ciGridDrawPoints,
        &ciGridNoiseGateYuvs,
        &ciGridPack,
        &ciGridUnpack,
        &ciGridRotatificator,
        &ciGridClusterAvg,
        &ciGridLopSpace,
        &ciGridTabread,
        &ciGridTabwrite,
        &ciGridCompress,
    };
    for (FClass* c : order)
        if (c) fclass_install(c, &ciFObject);
}
