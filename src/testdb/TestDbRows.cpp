/*
 * Stamps new rows with the current time; testTime copies fileTime, which is declared, and so
 * initialised, before it.
 */
#include "testdb/TestDbRows.h"

#include <ctime>

STestRow::STestRow() : fileTime(std::time(nullptr)), testTime(fileTime) {}

SRunRow::SRunRow() : dateTime(std::time(nullptr)) {}
