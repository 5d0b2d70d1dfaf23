#pragma once

// The option screens' part of the tour: a burger meal with a drinks section, sizes and two modifier
// groups, named in English and Chinese, put into the holders the menu load fills, and a line of it
// already configured with many choices (a long summary), as the order service would answer it.
// Nothing here talks to the network.

#include "records/localApi.h"

#include <QString>

#include <functional>

namespace OptionTour {

// Fills the catalogue holders and selects the configured line and its menu entry. `picture` makes
// a picture of a name and answers its address.
void prepare(const std::function<QString(const QString &)> &picture);

// The drinks section's cola, priced by size, as the combo sections page hands it over.
localApi::ComboItem colaChoice();

// Selects the line's cola as the combo line being edited.
void selectColaLine();

} // namespace OptionTour
