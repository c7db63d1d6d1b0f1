/*
 * Runs one pick read over abstract element and system interfaces and records every outcome in a
 * TPickResult. ReadPick drives ReadSteps, which tries the sources in a fixed order: the in-context
 * reply, then the element with its ancestors, then the window text. Every source appends decoded
 * strings to the same list, and the read stops at the first source that leaves the list non-empty.
 * The pick walk, AddElementStrings and RevealElementOf all go through DecodeElementTexts, so they
 * read an element's texts in the same order and with the same marker rule.
 */
#include "PickRead.h"

#include "PathText.h"
#include "Utf.h"

namespace {

// Decodes the element's five texts; gives back its name and value for the element's own text.
void DecodeElementTexts(TPickElement& element, const TPickDecoder& decoder, TPickResult& result, std::u16string& name,
                        std::u16string& value) {
    // SameAsciiText ignores ASCII case, so "wpf" also counts. Any other framework gets no marker,
    // and an underscore then stays in the text.
    char16_t marker = SameAsciiText(result.Framework, u"WPF") ? u'_' : 0;
    auto& list = result.Strings();
    name = element.GetString(PickNameProperty);
    decoder.Add(name, psName, list, marker);
    value = element.GetString(PickValueProperty);
    // The value is decoded without the marker, so an underscore in typed or shown content is kept
    // even under WPF.
    decoder.Add(value, psValue, list);
    decoder.Add(element.GetString(PickHelpTextProperty), psHelpText, list, marker);
    decoder.Add(element.GetString(PickLegacyNameProperty), psLegacyName, list, marker);
    decoder.Add(element.GetString(PickLegacyDescriptionProperty), psLegacyDescription, list, marker);
}

// The element itself and at most five ancestors in the same process.
void WalkElementAndAncestors(TPickElement& atPoint, const TPickDecoder& decoder, TPickResult& result) {
    TPickElement* current = &atPoint;
    std::unique_ptr<TPickElement> ancestor;
    for (int level = 0;; ++level) {
        std::u16string name, value;
        DecodeElementTexts(*current, decoder, result, name, value);
        // The check is on the whole list, so the rectangle is that of the first element, from the
        // leaf upward, whose texts held an id.
        if (!result.Strings().empty()) {
            result.Rect = current->GetRect();
            return;
        }
        // Only the element at the point supplies Text: its cleaned name, or its cleaned value when
        // the name cleans to empty.
        if (level == 0) {
            result.Text = TPickDecoder::Clean(name);
            if (result.Text.empty()) result.Text = TPickDecoder::Clean(value);
        }
        // Level 0 is the element itself, so six elements are read in all: the fifth ancestor is
        // decoded and the sixth never is.
        if (level == PickMaxAncestors) return;
        auto parent = current->Parent();
        if (!parent) return;
        // A failure reading the parent's process ends the walk here instead of failing the whole
        // read.
        try {
            if (parent->ProcessId() != result.ProcessId) return;  // a hosted window of another process
        } catch (const EError&) {
            return;
        }
        // Moving the parent into ancestor releases the previous ancestor, which current has
        // stopped pointing at. The caller keeps ownership of atPoint.
        ancestor = std::move(parent);
        current = ancestor.get();
    }
}

void ReadSteps(TPickElementSource& source, TPickReadSystem& system, const TPickCharsTable& chars,
               TPickResult& result) {
    auto element = source.ElementFromPoint(result.Point());
    if (!element) {
        result.Reason = prNothing;
        return;
    }
    result.ProcessId = element->ProcessId();
    // An element of this process ends the read before its path is queried or any text is decoded.
    if (result.ProcessId == system.OwnProcessId()) {
        result.Reason = prOwn;
        return;
    }
    result.ExePath = system.ProcessPath(result.ProcessId);
    result.Framework = element->GetString(PickFrameworkIdProperty);
    result.ControlType = element->GetString(PickLocalizedControlTypeProperty);

    // The hidden-id character set is chosen by executable path, so decoding can differ per
    // application.
    TPickDecoder decoder(chars.GetChars(result.ExePath));
    // A successful in-context read has already set Rect from the reply, and the element tree is
    // then not consulted.
    if (system.ReadInApp(result.Point(), decoder, result)) return;

    WalkElementAndAncestors(*element, decoder, result);
    if (result.Strings().empty()) system.ReadWindowText(result.Point(), decoder, result);
    if (!result.Strings().empty()) return;

    // No source gave an id, so the element's own rectangle is used. The reason tells whether some
    // text was found, whether the target runs elevated, or whether it offered no text at all.
    result.Rect = element->GetRect();
    if (!result.Text.empty())
        result.Reason = prNoId;
    else if (system.IsProcessElevated(result.ProcessId))
        result.Reason = prElevated;
    else
        result.Reason = prNoText;
}

}  // namespace

void AddElementStrings(TPickElement& element, const TPickDecoder& decoder, TPickResult& result) {
    std::u16string name, value;
    DecodeElementTexts(element, decoder, result, name, value);
}

TRevealElement RevealElementOf(TPickElement& element, const TPickDecoder& decoder) {
    // This throwaway result only supplies the string list. Framework must be set before decoding
    // so that the WPF marker rule applies.
    TPickResult read(pkReveal, {}, false);
    read.Framework = element.GetString(PickFrameworkIdProperty);
    std::u16string name, value;
    DecodeElementTexts(element, decoder, read, name, value);
    TRevealElement revealed;
    revealed.Rect = element.GetRect();
    revealed.Strings = read.Strings();
    // Clean does not apply the access-key marker, so a WPF name "_Save" gives Text "_Save".
    revealed.Text = TPickDecoder::Clean(name);
    if (revealed.Text.empty()) revealed.Text = TPickDecoder::Clean(value);
    // Source is where the first string came from. An id found only in the value reports psValue,
    // and with no id Source falls back to psName.
    revealed.Source = revealed.HasId() ? revealed.Strings.front().Source : psName;
    return revealed;
}

bool AddInAppReply(std::span<const std::uint8_t> reply, const TPickDecoder& decoder, TPickResult& result) {
    auto parsed = ParseInContextReply(reply);
    for (const auto& text : parsed.Texts) decoder.Add(text, psInApp, result.Strings(), u'&');
    // A reply without ids returns false, leaving Rect untouched, so the caller falls back to the
    // element tree.
    if (result.Strings().empty()) return false;
    result.Rect = parsed.Rect;
    return true;
}

void AddWindowText(std::u16string_view text, TPickRect windowRect, const TPickDecoder& decoder, TPickResult& result) {
    // Add returns how many strings it appended, and only then does the window's rectangle become
    // the result's. A window text without ids still becomes Text, unless the element already gave
    // one.
    if (decoder.Add(text, psWindowText, result.Strings(), u'&') > 0)
        result.Rect = windowRect;
    else if (result.Text.empty())
        result.Text = TPickDecoder::Clean(text);
}

std::unique_ptr<TPickResult> ReadPick(TPickKind kind, TPickPoint point, bool other, TPickElementSource& source,
                                      TPickReadSystem& system, const TPickCharsTable& chars) {
    auto result = std::make_unique<TPickResult>(kind, point, other);
    // The call-failure handler sits before the general EError one so that the
    // element-not-available code can be told apart. Whatever the steps already stored, such as the
    // path or strings, is kept.
    try {
        ReadSteps(source, system, chars, *result);
    } catch (const EPickTimeout&) {
        result->Reason = prTimeout;
    } catch (const EPickCallFailed& error) {
        // The element vanished during the read, which counts as nothing under the point rather
        // than as an error.
        if (error.Code() == UIA_E_ELEMENTNOTAVAILABLE_CODE) {
            result->Reason = prNothing;
        } else {
            result->Reason = prError;
            result->Message = error.Message();
        }
    } catch (const EError& error) {
        result->Reason = prError;
        result->Message = error.Message();
    } catch (const std::exception& error) {
        result->Reason = prError;
        result->Message = Utf8ToUtf16(error.what());
    }
    return result;
}
