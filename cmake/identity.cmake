# Who the program is, said once. The program reads it through the generated identity/identity.h
# (src/identity); the icons, the desktop entry, the AppStream file, the .deb, the Windows
# resources, the notice and the installer are configured from these variables.
set(VELMARIS_EXECUTABLE velmaris-monitor)               # the program file, the package, the install folder
set(VELMARIS_APPLICATION_NAME velmaris_monitor)         # Qt's application name: the windows' WM_CLASS
set(VELMARIS_APP_ID com.velmaris.monitor)               # the desktop entry, AppStream, the icon's name
set(VELMARIS_DISPLAY_NAME "Monitor de Red - VELMARIS")  # menus, Start menu, Apps & features, ProductName
set(VELMARIS_ORGANIZATION VELMARIS)
set(VELMARIS_CONTACT soporte@velmaris.com)
set(VELMARIS_HOMEPAGE https://velmaris.com)
# The icon's sizes: below 64 each is drawn for its size (trays, task bars); the PNGs a Linux
# desktop looks for; the images of the Windows .ico (20: Windows at 125 %).
set(VELMARIS_ICON_SIZES_SMALL 16 20 24 32 48)
set(VELMARIS_ICON_SIZES_DESKTOP 16 22 24 32 48 64 128 256)
set(VELMARIS_ICON_SIZES_WINDOWS 16 20 24 32 48 64 128 256)
