#pragma once
// Readable QString values in GoogleTest's failure messages (found by argument-dependent lookup,
// so it stands in the global namespace beside QString).

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
