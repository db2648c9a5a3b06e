// The site's icon: an orange tile with a white lens aperture.
#pragma once

#include <QImage>

namespace sitegen {

QImage drawSiteIcon(int side);

} // namespace sitegen
