# The Debian package, built with "cpack -G DEB" from the install rules (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvelbs)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The OrvelBS developers")
set(CPACK_PACKAGE_CONTACT "The OrvelBS developers <orvelbs@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # orvelbs_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "screen saver with a gravitating cloud of point masses
OrvelBS shows a cloud of bodies that start on a sphere and then fall together
or fly apart under their mutual Newtonian pull, coloured by their Doppler
shift. The cloud is saved when the saver stops, and the next run goes on
from there. It runs on its own full screen or inside a screen-saver host's
window, and has a settings dialog, a position viewer and an optional unlock
password. The user interface is German.")
# The libraries come from the program itself. Qt's X11 and offscreen platform plugins, which
# are loaded at run time, ship in libqt6gui6, a library the program links; its Wayland plugin
# is a package of its own, recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
