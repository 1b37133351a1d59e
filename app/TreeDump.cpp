// tree dump: see TAVO.cpp
