// The image classes: drawing and geometry, and analysis, filtering and
// signal bridges, installed in one fixed order.
#include "vexa/vexa.hpp"

namespace vexa {
// Each of these class objects is defined elsewhere and only declared here, so a class needs two
// lines: a declaration in this list and an install in startup_classes3. With the declaration alone
// the program still links, but this function does not install the class.
extern FClass ciGridToTilde;
extern FClass ciGridFromTilde;
extern FClass ciGridJoin;
extern FClass ciGridGrade;
extern FClass ciGridTranspose;
extern FClass ciGridReverse;
extern FClass ciGridCentroid;
extern FClass ciGridMoment;
extern FClass ciGridLabelling;
extern FClass ciGridPerspective;
extern FClass ciGridBorder;
extern FClass ciGridConvolve;
extern FClass ciGridScaleBy;
extern FClass ciGridDownscaleBy;
extern FClass ciGridLayer;
extern FClass ciDrawPolygon;
extern FClass ciDrawImage;
extern FClass ciGridDrawPoints;
extern FClass ciGridNoiseGateYuvs;
extern FClass ciGridPack;
extern FClass ciGridUnpack;
extern FClass ciGridRotatificator;
extern FClass ciGridClusterAvg;
extern FClass ciGridLopSpace;
extern FClass ciGridTabread;
extern FClass ciGridTabwrite;
extern FClass ciGridCompress;

// Hands each declared class to fclass_install with ciFObject as its base, in the order of the
// declarations above. That order agrees with the last argument of VX_CLASS: GridTranspose names
// GridGrade there and GridReverse names GridTranspose, in both cases the class installed just
// before. Moving a line here therefore calls for a look at those arguments too.
void startup_classes3() {
    fclass_install(&ciGridToTilde, &ciFObject);
    fclass_install(&ciGridFromTilde, &ciFObject);
    fclass_install(&ciGridJoin, &ciFObject);
    fclass_install(&ciGridGrade, &ciFObject);
    fclass_install(&ciGridTranspose, &ciFObject);
    fclass_install(&ciGridReverse, &ciFObject);
    fclass_install(&ciGridCentroid, &ciFObject);
    fclass_install(&ciGridMoment, &ciFObject);
    fclass_install(&ciGridLabelling, &ciFObject);
    fclass_install(&ciGridPerspective, &ciFObject);
    fclass_install(&ciGridBorder, &ciFObject);
    fclass_install(&ciGridConvolve, &ciFObject);
    fclass_install(&ciGridScaleBy, &ciFObject);
    fclass_install(&ciGridDownscaleBy, &ciFObject);
    fclass_install(&ciGridLayer, &ciFObject);
    fclass_install(&ciDrawPolygon, &ciFObject);
    fclass_install(&ciDrawImage, &ciFObject);
    fclass_install(&ciGridDrawPoints, &ciFObject);
    fclass_install(&ciGridNoiseGateYuvs, &ciFObject);
    fclass_install(&ciGridPack, &ciFObject);
    fclass_install(&ciGridUnpack, &ciFObject);
    fclass_install(&ciGridRotatificator, &ciFObject);
    fclass_install(&ciGridClusterAvg, &ciFObject);
    fclass_install(&ciGridLopSpace, &ciFObject);
    fclass_install(&ciGridTabread, &ciFObject);
    fclass_install(&ciGridTabwrite, &ciFObject);
    fclass_install(&ciGridCompress, &ciFObject);
}
}  // namespace vexa
