// The GPS step of loading a test.

#include "app/CAnalyzerDoc.h"

void CAnalyzerDoc::LoadTestGps(CTLX*) {}

void CAnalyzerDoc::CheckTestGps(CTLX*, std::uint8_t) {}
