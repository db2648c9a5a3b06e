// Registers the shared dialog images (the ":/messagebox/Resources/messgaebox/"
// files: close buttons, check boxes, radio points, the folder button and the
// settings page headers). The library is static, so its resources are linked
// in only when something calls this; every dialog that uses the images calls
// it in its constructor. Cheap after the first call; GUI thread only.
#pragma once

void initCommonResources();
