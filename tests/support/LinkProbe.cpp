// A program that links one library and what it needs, no more; the
// LinkLinesCheck test reads its link line (tests/CMakeLists.txt).
int main() { return 0; }
