#pragma once
// Opens service pages and other web addresses in the user's default web browser.
#include <string>

// Opens url with the shell when it is an http or https address; ignores any other. The picker
// doesn't wait for the browser and doesn't look at the outcome.
void OpenExternal(const std::u16string& url);
