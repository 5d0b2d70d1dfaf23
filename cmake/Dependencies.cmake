# Every dependency is a Debian 12 package; scripts/setup-debian installs them.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network Gui Qml Quick QuickControls2 PrintSupport Concurrent)
find_package(QCoro6 0.8 REQUIRED COMPONENTS Core Network)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)

qt_standard_project_setup()
set(CMAKE_AUTOMOC ON)
