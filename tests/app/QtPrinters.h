/*
 * Overloads of googletest's PrintTo, which it finds by argument-dependent lookup in the global
 * namespace, where Qt declares these classes.
 */
#pragma once

// Readable Qt values in test failure messages.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[';
    // The separator goes before each item but the first: a and b print as ["a", "b"].
    for (qsizetype i = 0; i < texts.size(); ++i) *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << ']';
}

inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << 'x' << size.height(); }

// A rectangle 300 wide and 200 high at x 10, y 20 prints as 300x200+10+20.
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << 'x' << rect.height() << '+' << rect.x() << '+' << rect.y();
}
