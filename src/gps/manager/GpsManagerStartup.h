#pragma once
// The GPS track manager's steps in the application's start-up and shut-down.

#include "platform/WindowHandle.h"

// The global object (from the context set before), a new lap splitter in its coordinate mode
// with four empty texts, then the manager document for the owner window (the tests browser
// view's). Each step goes on when the one before failed.
void StartGpsManager(platform::WindowHandle documentOwner);

// The lap splitter freed, the filter and grid-sort settings saved, the globals destroyed.
void StopGpsManager();
