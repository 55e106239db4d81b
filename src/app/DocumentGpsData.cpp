#include "app/DocumentGpsData.h"

CDocumentGpsData::CDocumentGpsData() = default;

CDocumentGpsData::~CDocumentGpsData() = default;
