// A library beside the program that lacks the system-information function.
extern "C" int SomethingElse() { return 1; }
