/*
 * Formats a double from a pattern of '0' and '#' digit places with an optional '.'; text before
 * the first place becomes a prefix and text after the last becomes a suffix. parsePattern()
 * reduces the pattern to prefix, suffix and three digit counts. formatFloat() writes the magnitude
 * as 15 significant digits with to_chars, splits them at the decimal exponent, rounds half up on
 * the digit string to maxDecimals, then trims trailing zeros down to minDecimals and leading zeros
 * down to minIntDigits. The result is assembled as sign, prefix, digits, separator, decimals and
 * suffix. NaN, infinities and an empty pattern bypass the pattern entirely.
 */
#include "FormatFloat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace widgets {
namespace {

bool isPlace(QChar c) { return c == u'0' || c == u'#'; }

// minIntDigits and minDecimals count the '0' places, which force digits; maxDecimals counts every
// place after the point.
struct Pattern {
    QString prefix;
    QString suffix;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// The first pass finds the span from the first place or point to the last. Characters inside that
// span that are neither places nor the first point, such as ',', are ignored. A pattern with no
// places becomes all prefix, which formats a rounded integer with no decimals.
Pattern parsePattern(const QString& text) {
    Pattern p;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isPlace(text[i]) || text[i] == u'.') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        p.prefix = text;
        return p;
    }
    p.prefix = text.left(first);
    p.suffix = text.mid(last + 1);

    bool afterPoint = false;
    int intPlaces = 0;
    int intPlacesFromFirstZero = -1;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (isPlace(c)) {
            if (afterPoint) {
                ++p.maxDecimals;
                // minDecimals reaches the last '0' after the point, so "0.0##" gives at most 3
                // decimals and at least 1.
                if (c == u'0') p.minDecimals = p.maxDecimals;
            } else {
                ++intPlaces;
                if (c == u'0' && intPlacesFromFirstZero < 0) intPlacesFromFirstZero = intPlaces - 1;
            }
        }
    }
    // The integer minimum counts places from the first '0' to the point: "#,##0.00" has four
    // integer places with the first zero fourth, so at least 1 digit; "#.##" has none, so 0.4
    // formats as ".4".
    if (intPlacesFromFirstZero >= 0) p.minIntDigits = intPlaces - intPlacesFromFirstZero;
    return p;
}

// Adds one unit in the last place of a string of decimal digits; true when it carried out.
bool incrementDigits(std::string& digits) {
    // Works from the last digit: "199" becomes "200" and returns false; "99" becomes "00" and
    // returns true, and the caller prepends the '1'.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

} // namespace

QString formatFloat(const QString& pattern, double value, QChar decimalSeparator) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (pattern.isEmpty()) {
        // Without a pattern, the value gets general notation with up to 15 significant digits, and
        // only the point is swapped for the separator.
        QString general = QString::number(value, 'g', 15);
        general.replace(u'.', decimalSeparator);
        return general;
    }

    const Pattern p = parsePattern(pattern);

    // The magnitude as 15 significant digits d.dddddddddddddd and a decimal exponent.
    // to_chars, unlike printf, writes a one-byte point whatever the C library's locale is.
    char buf[40];
    *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14).ptr = '\0';
    // Skips the point at buf[1]: 1234.5 prints as 1.23450000000000e+03, so digits is
    // "123450000000000".
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    // atoi reads the signed exponent after 'e'; here it is 3.
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);

    std::string intDigits;
    std::string decimals;
    if (exponent >= 0) {
        // With exponent 3, intLen is 4: integer "1234", decimals "50000000000". Exponents of 15 or
        // more pad the integer with zeros instead.
        const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        if (intLen <= digits.size()) {
            intDigits = digits.substr(0, intLen);
            decimals = digits.substr(intLen);
        } else {
            intDigits = digits + std::string(intLen - digits.size(), '0');
        }
    } else {
        // A negative exponent needs −exponent − 1 leading zeros: 0.0123 has exponent −2, so
        // decimals start "0123".
        decimals = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }

    const auto maxDecimals = static_cast<std::size_t>(p.maxDecimals);
    if (decimals.size() > maxDecimals) {
        // Round half up on the first dropped digit. A carry can run into the integer part: 9.996
        // with "0.00" gives "99" rounding up, "999" becomes "1000", so the result is "10.00".
        const bool roundUp = decimals[maxDecimals] >= '5';
        decimals.resize(maxDecimals);
        if (roundUp) {
            std::string all = intDigits + decimals;
            if (incrementDigits(all)) all.insert(all.begin(), '1');
            intDigits = all.substr(0, all.size() - maxDecimals);
            decimals = all.substr(all.size() - maxDecimals);
        }
    }

    // Zero is tested after rounding, so −0.001 with "0.00" prints "0.00" rather than "-0.00".
    const bool isZero = intDigits.find_first_not_of('0') == std::string::npos &&
                        decimals.find_first_not_of('0') == std::string::npos;

    const auto minDecimals = static_cast<std::size_t>(p.minDecimals);
    while (decimals.size() > minDecimals && decimals.back() == '0') decimals.pop_back();
    if (decimals.size() < minDecimals) decimals.append(minDecimals - decimals.size(), '0');
    const std::size_t firstSignificant = intDigits.find_first_not_of('0');
    // Leading zeros are all stripped and then only minIntDigits are put back, so a zero integer
    // part vanishes when the pattern has no '0' before the point.
    intDigits.erase(0, firstSignificant == std::string::npos ? intDigits.size() : firstSignificant);
    if (intDigits.size() < static_cast<std::size_t>(p.minIntDigits))
        intDigits.insert(0, static_cast<std::size_t>(p.minIntDigits) - intDigits.size(), '0');

    QString text;
    // The minus sign goes before the prefix, not after it.
    if (value < 0 && !isZero) text += u'-';
    text += p.prefix;
    text += QString::fromLatin1(intDigits);
    // The separator appears only when decimal digits remain after trimming.
    if (!decimals.empty()) {
        text += decimalSeparator;
        text += QString::fromLatin1(decimals);
    }
    text += p.suffix;
    return text;
}

} // namespace widgets
