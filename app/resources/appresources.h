// Registers the main program's images (the ":/RAVQT/Resources/" files) and
// the shared dialog images they are drawn with. The library is static, so
// its resources are linked in only when something calls this; every widget
// that uses one of the images calls it in its constructor. Cheap after the
// first call; GUI thread only.
#pragma once

void initAppResources();
