#pragma once

#include <QNetworkAccessManager>

// The HTTP transport of the kiosk's clients. Requests never go through a proxy: the POS server is
// on the store's LAN, and a proxy taken from the environment would carry requests meant for the
// local network to another machine.
QNetworkAccessManager &networkAccess();
