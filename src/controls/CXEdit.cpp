/*
 * Cleans the text of a line edit after each change and then reports the change. textChanged leads
 * to HandleTextChanged, which runs the virtual OnChangeFilter first, then sends EN_CHANGE to the
 * parent and emits EditChanged. The filtering itself is done by static functions on a plain string
 * and a caret position, so it works without a widget. m_filterActive is both the caller's switch
 * and the guard that stops the edit from filtering its own correction.
 */
#include "controls/CXEdit.h"

#include "platform/gdi/WindowMessages.h"

#include <QFocusEvent>

#include <algorithm>

namespace {

constexpr char16_t kDegreeSign = 0x00B0;

// The limit 0x21 includes the blank (0x20), so the filters built on this let blanks through.
bool IsControlOrDel(char16_t c) {
    return c < 0x21 || c == 0x7F;
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

enum class CommaRule { ToPoint, Remove };

// Removes from text every character keep() refuses, after applying the comma rule; answers the
// count removed and marks their positions.
template <typename Keep>
int FilterWith(QString& text, CommaRule commas, Keep keep, std::vector<bool>* removed) {
    // The marks are indexed by position in the text as given, not in the result; the caret
    // correction relies on that.
    if (removed != nullptr) {
        removed->assign(static_cast<std::size_t>(text.size()), false);
    }
    QString out;
    out.reserve(text.size());
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        // A converted comma is kept and not counted: "1,5" becomes "1.5" with count 0. Under
        // Remove, "1,234" becomes "1234" with count 1 and position 1 marked.
        if (c == u',' && commas == CommaRule::ToPoint) {
            c = u'.';
        }
        if (c != u',' && keep(c)) {
            out.append(QChar(c));
        } else {
            ++count;
            if (removed != nullptr) {
                (*removed)[static_cast<std::size_t>(i)] = true;
            }
        }
    }
    text = out;
    return count;
}

// Strict rebuild of an integer text: an optional leading sign (kind 1 only), then the digits.
int StrictInteger(QString& text, bool allowSign, std::vector<bool>& removed) {
    // Blanks and control characters go too, unlike in the other filters. With a sign allowed,
    // "-12-3" gives "-123", but " -5" gives "5" because its sign is not at position 0.
    removed.assign(static_cast<std::size_t>(text.size()), false);
    QString out;
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool sign = allowSign && i == 0 && (c == u'-' || c == u'+');
        if (sign || IsDigit(c)) {
            out.append(QChar(c));
        } else {
            removed[static_cast<std::size_t>(i)] = true;
            ++count;
        }
    }
    text = out;
    return count;
}

} // namespace

CXEdit::CXEdit(int kind, int maximumLength, bool strict, QWidget* parent)
    : QLineEdit(parent), m_maximumLength(maximumLength), m_kind(kind), m_strict(strict) {
    // textChanged also fires for setText, so texts set by the program pass the filter like typed
    // ones.
    connect(this, &QLineEdit::textChanged, this, &CXEdit::HandleTextChanged);
}

// Characters are judged one by one, not by place or number: "1-2.3.4" passes unchanged.
int CXEdit::FilterDecimal(QString& text, std::vector<bool>* removed) {
    return FilterWith(
        text, CommaRule::ToPoint,
        [](char16_t c) { return IsDigit(c) || c == u'.' || c == u'-' || IsControlOrDel(c); },
        removed);
}

int CXEdit::FilterSignedInteger(QString& text, std::vector<bool>* removed) {
    // Letters outside ASCII are no digits either: they go as well.
    return FilterWith(
        text, CommaRule::Remove,
        [](char16_t c) { return IsDigit(c) || c == u'-' || IsControlOrDel(c); }, removed);
}

int CXEdit::FilterUnsignedInteger(QString& text, std::vector<bool>* removed) {
    return FilterWith(
        text, CommaRule::Remove, [](char16_t c) { return IsDigit(c) || IsControlOrDel(c); },
        removed);
}

int CXEdit::FilterCoordinate(QString& text, std::vector<bool>* removed) {
    return FilterWith(
        text, CommaRule::ToPoint,
        [](char16_t c) {
            // Only these capitals pass; a small "n" is removed.
            switch (c) {
            case u'.':
            case u'-':
            case u'"':
            case u'\'':
            case u'N':
            case u'S':
            case u'E':
            case u'O':
            case u'W':
            case kDegreeSign:
                return true;
            default:
                return IsDigit(c) || IsControlOrDel(c);
            }
        },
        removed);
}

// The cut comes before the filter, so characters about to be removed still use up the length. For
// the unsigned kind with maximum 5, "12a4567" and caret 4 are cut to "12a45", then filtered to
// "1245" with caret 3. The answer is 1, as characters lost to the cut are not counted.
int CXEdit::FilterText(int kind, int maximumLength, bool strict, QString& text, int& caret) {
    caret = std::clamp(caret, 0, static_cast<int>(text.size()));
    if (maximumLength >= 0 && text.size() > maximumLength) {
        text.truncate(maximumLength);
    }
    // Stays empty for an unknown kind. The minimum taken below then counts nothing, and it also
    // covers a caret that lies beyond the cut.
    std::vector<bool> removed;
    int count = 0;
    if (strict && (kind == kSignedInteger || kind == kUnsignedInteger)) {
        count = StrictInteger(text, kind == kSignedInteger, removed);
    } else {
        switch (kind) {
        case kDecimal:
            count = FilterDecimal(text, &removed);
            break;
        case kSignedInteger:
            count = FilterSignedInteger(text, &removed);
            break;
        case kUnsignedInteger:
            count = FilterUnsignedInteger(text, &removed);
            break;
        case kCoordinate:
            count = FilterCoordinate(text, &removed);
            break;
        default:
            break;
        }
    }
    // The caret moves back by what was removed before it only, so it stays with the user.
    const int before = std::min(caret, static_cast<int>(removed.size()));
    const int removedBefore =
        static_cast<int>(std::count(removed.begin(), removed.begin() + before, true));
    caret = std::clamp(caret - removedBefore, 0, static_cast<int>(text.size()));
    return count;
}

void CXEdit::SetTextFiltered(const QString& text, bool filter) {
    m_filterActive = filter;
    // The signal runs the filter inside this call, so the flag need only hold until setText
    // returns.
    setText(text);
    m_filterActive = true;
}

// A text that needed cleaning is reported twice: setText in OnChangeFilter enters here again and
// reports first, then the outer call does.
void CXEdit::HandleTextChanged() {
    OnChangeFilter();
    // The parent hears of the change as of any edit's, after the cleaning.
    SendCommand(parentWidget(), GetDlgCtrlID(this), EN_CHANGE, this);
    emit EditChanged();
}

void CXEdit::OnChangeFilter() {
    if (!m_filterActive) {
        return;
    }
    int caret = hasSelectedText() ? static_cast<int>(selectionStart()) : cursorPosition();
    m_workingText = text();
    FilterText(m_kind, m_maximumLength, m_strict, m_workingText, caret);
    // setText clears the undo history and moves the caret to the end, so it is called only when
    // the filter changed something.
    if (m_workingText != text()) {
        // The change this causes is not filtered again.
        m_filterActive = false;
        setText(m_workingText);
        m_filterActive = true;
    }
    setCursorPosition(caret);
}

void CXEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Saved after the base class has emitted editingFinished, so a slot on that signal still reads
    // the previous value.
    m_lastFocusText = text();
}
