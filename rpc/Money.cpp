#include "rpc/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace rpc {

namespace {

// Rounds the decimal digits of a plain fixed-notation text ("-12.3456") to `decimals` places,
// half away from zero; the shortest text of a double is the decimal value it stands for.
std::string roundDecimalText(std::string text, int decimals)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    std::string::size_type point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
        text += '.';
    }
    text.append(decimals + 1, '0');
    const bool roundUp = text[point + decimals + 1] >= '5';
    std::string digits = text.substr(0, point) + text.substr(point + 1, decimals);
    if (roundUp) {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    std::string result = digits.substr(0, digits.size() - decimals);
    if (decimals > 0)
        result += '.' + digits.substr(digits.size() - decimals);
    return negative ? '-' + result : result;
}

} // namespace

double roundDec(double value, int decimals)
{
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value) || decimals > 15)
        return value;
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return value;
    const std::string rounded = roundDecimalText(std::string(buffer, written.ptr), decimals);
    double result = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    return result == 0 ? 0.0 : result; // no negative zero
}

qint64 centsFromValue(double value)
{
    // Far beyond any amount, yet still ordered: a filter bound of 1e20 must match nothing,
    // not wrap around to a negative number.
    constexpr double kLimit = 1e18;
    const double cents = roundDec(value, 2) * 100.0;
    if (std::isnan(cents))
        return 0;
    return std::llround(std::clamp(cents, -kLimit, kLimit));
}

double valueFromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace rpc
