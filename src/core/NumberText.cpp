/*
 * Converts floats and doubles to the shortest text that reads back as the same value, and parses
 * such text again. Writing goes from Write to Shortest, which tries growing digit counts through
 * snprintf and strtof or strtod, then lays the digits out in fixed or scientific form, whichever
 * is shorter. Reading scans the number's extent itself and hands a terminated copy to the C
 * library. Results carry a pointer and an error code, and no terminator is written to the caller's
 * buffer.
 */
#include "core/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace hd {

namespace {

// printf and strtod are correctly rounded in glibc and musl alike, and locale-bound: the point
// is swapped for the locale's on the way in and out.
char LocalePoint() {
    const std::lconv* lc = std::localeconv();
    return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

// The unnamed argument only selects the overload, so templates can pass T{}. Floats use strtof to
// be rounded once, not first to double and then again.
float ReadBack(const char* text, float) {
    return std::strtof(text, nullptr);
}
double ReadBack(const char* text, double) {
    return std::strtod(text, nullptr);
}

// The digits carry no terminator; count says how many are valid. 1234.5 is held as 12345 with
// exp10 3.
struct Decimal {
    char digits[24];
    int count = 0;
    int exp10 = 0;  // value = d.ddd x 10^exp10
};

// "d.ddde+XX" of a positive finite value with 'n' significant digits into d.
void Scientific(double v, int n, Decimal& d, char point) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, v);
    d.count = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != point && *p != '.') d.digits[d.count++] = *p;
    d.exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
}

// The text of d with the locale's point, for reading back.
void Render(const Decimal& d, char point, char* out) {
    char* o = out;
    *o++ = d.digits[0];
    if (d.count > 1) {
        *o++ = point;
        // Copied by count because the digits are not terminated; the snprintf below adds the
        // exponent and the terminator.
        std::memcpy(o, d.digits + 1, static_cast<size_t>(d.count - 1));
        o += d.count - 1;
    }
    std::snprintf(o, 16, "e%d", d.exp10);
}

// d's last digit moved by one (carrying, and renormalising 9.99 -> 10.0).
bool Step(Decimal& d, int by) {
    // Up by one, 1.29 becomes 1.30, and 9.99 becomes 1.00 with the exponent raised. On false d may
    // already be altered, so callers pass a copy.
    int i = d.count - 1;
    if (by > 0) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i < 0) {
            d.digits[0] = '1';
            ++d.exp10;
            return true;
        }
        ++d.digits[i];
        return true;
    }
    while (i >= 0 && d.digits[i] == '0') d.digits[i--] = '9';
    if (i < 0) return false;
    --d.digits[i];
    if (d.digits[0] == '0') return false;  // 1.00 - 1 would lose a digit: not a candidate
    return true;
}

template <class T>
Decimal Shortest(T v) {
    const char point = LocalePoint();
    // 9 digits for float and 17 for double, enough for any finite value to survive the round trip,
    // so the loop ends with a usable result.
    constexpr int kMax = std::numeric_limits<T>::max_digits10;
    Decimal d;
    char text[64];
    for (int n = 1; n <= kMax; ++n) {
        Scientific(static_cast<double>(v), n, d, point);
        Render(d, point, text);
        if (ReadBack(text, T{}) == v) break;
        // Below a power of two the lower neighbour is nearer: the nearest n digits can miss
        // while the next ones up still read back.
        bool found = false;
        for (int by : {1, -1}) {
            Decimal c = d;
            if (!Step(c, by)) continue;
            Render(c, point, text);
            if (ReadBack(text, T{}) == v) {
                d = c;
                found = true;
                break;
            }
        }
        if (found || n == kMax) break;
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

// All or nothing: if the text does not fit, the buffer stays untouched and the result points to
// last.
NumberTextResult Put(char* first, char* last, const char* text, size_t n) {
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, std::errc()};
}

template <class T>
NumberTextResult Write(char* first, char* last, T v) {
    char out[64];
    size_t n = 0;
    // Written before the zero test, so negative zero comes out as "-0".
    if (std::signbit(v)) out[n++] = '-';
    if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan", std::signbit(v) ? 4 : 3);
    if (std::isinf(v)) return Put(first, last, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
    if (v == 0) {
        out[n++] = '0';
        return Put(first, last, out, n);
    }
    const Decimal d = Shortest(std::fabs(v));
    // Scientific: d[.ddd]e±XX.
    char sci[40];
    size_t s = 0;
    sci[s++] = d.digits[0];
    if (d.count > 1) {
        sci[s++] = '.';
        for (int i = 1; i < d.count; ++i) sci[s++] = d.digits[i];
    }
    sci[s++] = 'e';
    sci[s++] = d.exp10 < 0 ? '-' : '+';
    const int e = d.exp10 < 0 ? -d.exp10 : d.exp10;
    // The exponent has at least two digits, as in "1e+05", and a third only from 100 on.
    if (e >= 100) sci[s++] = static_cast<char>('0' + e / 100);
    sci[s++] = static_cast<char>('0' + e / 10 % 10);
    sci[s++] = static_cast<char>('0' + e % 10);
    // Fixed: as many places as the digits need, no point for whole values.
    size_t fixedLen;
    // Counts characters without the sign. 0.001 needs 5 and 0.0001 needs 6, while their scientific
    // forms take 5 each.
    if (d.exp10 >= 0)
        fixedLen =
            d.count <= d.exp10 + 1 ? static_cast<size_t>(d.exp10 + 1) : static_cast<size_t>(d.count + 1);
    else
        fixedLen = static_cast<size_t>(1 + 1 + (-d.exp10 - 1) + d.count);
    // A tie goes to fixed form, giving "0.001" but "1e-04". Being no longer than the scientific
    // text also keeps whole numbers within the buffer below.
    if (fixedLen <= s && fixedLen < sizeof out - n) {
        if (d.exp10 >= d.count - 1) {
            // A whole number in fixed form shows all its digits, not the shortest and zeros.
            char whole[48];
            // The float 1073741824 has the shortest digits 10737418; padding with zeros would
            // print 1073741800, so the exact value is printed instead.
            const int w = std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
            std::memcpy(out + n, whole, static_cast<size_t>(w));
            n += static_cast<size_t>(w);
        } else if (d.exp10 >= 0) {
            for (int i = 0; i <= d.exp10; ++i) out[n++] = d.digits[i];
            if (d.count > d.exp10 + 1) {
                out[n++] = '.';
                for (int i = d.exp10 + 1; i < d.count; ++i) out[n++] = d.digits[i];
            }
        } else {
            out[n++] = '0';
            out[n++] = '.';
            // 0.0012 has exp10 -3 and so gets two zeros after the point before its digits 12.
            for (int i = 0; i < -d.exp10 - 1; ++i) out[n++] = '0';
            for (int i = 0; i < d.count; ++i) out[n++] = d.digits[i];
        }
    } else {
        std::memcpy(out + n, sci, s);
        n += s;
    }
    return Put(first, last, out, n);
}

// Setting bit 0x20 lowers ASCII letters, so word must be in lower case. The bound is tested before
// each read, and input that ends early simply does not match.
bool Is(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p >= last || (*p | 0x20) != *word) return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T>
NumberTextResult Read(const char* first, const char* last, T& value) {
    // No leading space or plus sign is accepted. Parsing stops at the first character that does
    // not belong, so "12abc" gives 12 and a pointer to the a.
    const char* p = first;
    const bool neg = p < last && *p == '-';
    if (neg) ++p;
    if (Is(p, last, "inf")) {
        p += 3;
        if (Is(p, last, "inity")) p += 5;
        value = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return {p, std::errc()};
    }
    if (Is(p, last, "nan")) {
        p += 3;
        // The bracketed part is consumed only when it is closed; otherwise the result ends right
        // after "nan".
        if (p < last && *p == '(') {
            const char* q = p + 1;
            while (q < last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
            if (q < last && *q == ')') p = q + 1;
        }
        value = neg ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
        return {p, std::errc()};
    }
    const char* start = p;
    int digits = 0;
    while (p < last && IsDigit(*p)) ++p, ++digits;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && IsDigit(*p)) ++p, ++digits;
    }
    // Digits on either side of the point suffice, so ".5" and "5." pass while "-" and "." fail. On
    // failure value keeps its old content.
    if (digits == 0) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        // The exponent belongs to the number only if a digit follows: "1e+" reads as 1 and stops
        // at the e.
        if (q < last && IsDigit(*q)) {
            while (q < last && IsDigit(*q)) ++q;
            p = q;
        }
    }
    // strtod wants a terminated string: a copy on the stack, on the heap only for long texts.
    const size_t n = static_cast<size_t>(p - start) + (neg ? 1 : 0);
    char small[128];
    std::string big;
    char* buf = small;
    if (n + 1 > sizeof small) {
        big.resize(n + 1);
        buf = big.data();
    }
    size_t k = 0;
    if (neg) buf[k++] = '-';
    const char point = LocalePoint();
    for (const char* c = start; c < p; ++c) buf[k++] = *c == '.' ? point : *c;
    buf[k] = 0;
    // The C library sets errno on failure but does not clear it, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const T v = ReadBack(buf, T{});
    // ERANGE may also accompany a tiny but nonzero result, which is accepted. Only overflow to
    // infinity or a drop to zero is refused, with value left as it was.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

}  // namespace

NumberTextResult ShortestText(char* first, char* last, float v) {
    return Write(first, last, v);
}
NumberTextResult ShortestText(char* first, char* last, double v) {
    return Write(first, last, v);
}

std::string ShortestText(float v) {
    char buf[64];
    // Write assembles its text in 64 characters too, so this buffer suffices and the error code
    // needs no check.
    const char* end = ShortestText(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, static_cast<size_t>(end - buf));
}
std::string ShortestText(double v) {
    char buf[64];
    const char* end = ShortestText(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, static_cast<size_t>(end - buf));
}

NumberTextResult ParseNumber(const char* first, const char* last, float& value) {
    return Read(first, last, value);
}
NumberTextResult ParseNumber(const char* first, const char* last, double& value) {
    return Read(first, last, value);
}

}  // namespace hd
