#pragma once
// The suspension analysis window of a bike (window kind 15 for vehicle type 2): the car view's
// calculators, pages and modes for the fork and the shock, in two windows together or apart.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CView_SospensioniAuto.h"

class CView_SospensioniMoto : public CView_SospensioniAuto {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_SospensioniMoto";
    static constexpr int kBikeModeTabsId = 1012;

    explicit CView_SospensioniMoto(IProfile* profile, QWidget* parent = nullptr);
    ~CView_SospensioniMoto() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();
};
