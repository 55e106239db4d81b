#pragma once
// What opening a test file needs from the application: the services the test's reader uses,
// none of them owned. The document fills it; the browser's dialogs hand it to the reader.

class CMatematica;
class CUnitsManager;
class CVehicleTypeSetting;
class IProfile;

namespace testdb {

struct STestFileServices {
    CVehicleTypeSetting* vehicleType = nullptr;
    IProfile* profile = nullptr;
    CUnitsManager* unitsManager = nullptr;
    CMatematica* math = nullptr;
};

} // namespace testdb
