// The framework's stock pens, brushes and fonts.

#include "platform/gdi/StockObjects.h"

namespace {

struct SStock {
    CBrush whiteBrush, ltGrayBrush, grayBrush, dkGrayBrush, blackBrush, nullBrush;
    CPen whitePen, blackPen, nullPen;
    CFont systemFont, guiFont, varFont, fixedFont;

    SStock() {
        whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
        ltGrayBrush.CreateSolidBrush(RGB(192, 192, 192));
        grayBrush.CreateSolidBrush(RGB(128, 128, 128));
        dkGrayBrush.CreateSolidBrush(RGB(64, 64, 64));
        blackBrush.CreateSolidBrush(RGB(0, 0, 0));
        LOGBRUSH hollow;
        hollow.lbStyle = BS_NULL;
        nullBrush.CreateBrushIndirect(&hollow);
        whitePen.CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        blackPen.CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        nullPen.CreatePen(PS_NULL, 0, 0);
        LOGFONT lf;
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;
        lf.lfFaceName = "System";
        systemFont.CreateFontIndirect(&lf);
        lf = LOGFONT();
        lf.lfHeight = -11;
        lf.lfFaceName = "MS Shell Dlg";
        guiFont.CreateFontIndirect(&lf);
        lf.lfHeight = -11;
        lf.lfFaceName = "MS Sans Serif";
        varFont.CreateFontIndirect(&lf);
        lf.lfHeight = -13;
        lf.lfPitchAndFamily = FIXED_PITCH;
        lf.lfFaceName = "Monospace";
        fixedFont.CreateFontIndirect(&lf);
    }
};

SStock& Stock() {
    static SStock stock;
    return stock;
}

} // namespace

CGdiObject* GetStockObject(int index) {
    if (CPen* p = platform::StockPen(index)) {
        return p;
    }
    if (CBrush* b = platform::StockBrush(index)) {
        return b;
    }
    return platform::StockFont(index);
}

namespace platform {

CPen* StockPen(int index) {
    switch (index) {
    case WHITE_PEN:
        return &Stock().whitePen;
    case BLACK_PEN:
        return &Stock().blackPen;
    case NULL_PEN:
        return &Stock().nullPen;
    default:
        return nullptr;
    }
}

CBrush* StockBrush(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return &Stock().whiteBrush;
    case LTGRAY_BRUSH:
        return &Stock().ltGrayBrush;
    case GRAY_BRUSH:
        return &Stock().grayBrush;
    case DKGRAY_BRUSH:
        return &Stock().dkGrayBrush;
    case BLACK_BRUSH:
        return &Stock().blackBrush;
    case NULL_BRUSH:
        return &Stock().nullBrush;
    default:
        return nullptr;
    }
}

CFont* StockFont(int index) {
    switch (index) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return &Stock().systemFont;
    case DEFAULT_GUI_FONT:
        return &Stock().guiFont;
    case ANSI_VAR_FONT:
        return &Stock().varFont;
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
        return &Stock().fixedFont;
    default:
        return nullptr;
    }
}

} // namespace platform
