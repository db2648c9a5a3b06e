// Installs answerers that fail the running test on any message box or chooser
// it did not script, so no test ever waits on a modal dialog. Both test mains
// call this before running the tests; MessageBoxScript and ChooserScript
// replace them for their scope.
#pragma once

void installStrictAnswerers();
