#pragma once
// The tests browser's run-time class "CView_DB", for the frame that the document template makes.

namespace testdb {

// Registers the class; the view is made for the context's document when it is one the browser
// can show (an ITestsBrowserDocument: the workspace document), with the frame as its host when
// the frame implements ITestsBrowserHost, and joins the document's views; the frame runs
// CView_DB::OnInitialUpdate once it is shown.
void RegisterBrowserViewClass();

} // namespace testdb
