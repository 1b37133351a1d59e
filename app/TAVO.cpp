#include <cstdio>

int main(int argc, char** argv) {
    (void)argv;
    if (argc < 2) {
        std::fputs("Usage: TAVO [Filename]\"\r\nE.x  :  TAVO 33.xml >>1.txt \r\nThe result will in 1.txt\r\n", stdout);
        return 0;
    }
    return 0;
}
