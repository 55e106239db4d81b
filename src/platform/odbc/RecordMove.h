#pragma once
// The moves of the recordsets' Get and Query request codes over a set with the framework's two
// marks (before the first row, after the last): one rule for the sensors and tests databases.

namespace platform::odbc {

enum class RecordMove { None, First, Next, Last, Previous };

// Moves as asked and tells whether a row is current afterwards: first from the beginning mark
// goes to the first row, last from the end mark to the last one; an empty set has none.
template <typename Set> [[nodiscard]] bool MoveForRequest(Set& set, RecordMove move) {
    switch (move) {
    case RecordMove::First:
        if (set.IsBOF() && set.IsEOF()) {
            return false;
        }
        set.MoveFirst();
        break;
    case RecordMove::Next:
        if (set.IsEOF()) {
            return false;
        }
        set.MoveNext();
        break;
    case RecordMove::Last:
        if (set.IsBOF() && set.IsEOF()) {
            return false;
        }
        set.MoveLast();
        break;
    case RecordMove::Previous:
        if (set.IsBOF()) {
            return false;
        }
        set.MovePrev();
        break;
    case RecordMove::None:
        break;
    }
    return !set.IsBOF() && !set.IsEOF();
}

} // namespace platform::odbc
