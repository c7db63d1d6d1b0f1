/*
 * Compares the address's first eight or seven units with the two schemes, ignoring ASCII case.
 */
#include "WebAddress.h"

#include "PathText.h"

bool IsWebAddress(std::u16string_view url) {
    return SameAsciiText(url.substr(0, 8), u"https://") || SameAsciiText(url.substr(0, 7), u"http://");
}
