#pragma once
// The coordinate edit: a filtering edit of the coordinate kind, at most 30 characters.

#include "controls/CXEdit.h"

class CXEditCoord : public CXEdit {
    Q_OBJECT
public:
    explicit CXEditCoord(QWidget* parent = nullptr);

    // Sets the text with the filter on or off; an unfiltered text stays so for that one change.
    virtual void SetTextWithFilter(const QString& text, bool filter);

protected:
    void OnChangeFilter() override;
};
