#pragma once
// Switches LC_NUMERIC to a locale that writes "1,5". Uses an installed one
// when there is one, otherwise de_DE compiled with localedef once per build
// folder (testing/locales) and kept for the later tests, or into the test
// folder when the build folder cannot hold it. Returns false (and leaves the
// C locale) when neither works.
namespace olx::testing {
bool SetDecimalCommaLocale();
}
