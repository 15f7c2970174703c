// The floor of start-up: a static program that does nothing, whose instruction
// count the benchmark prints beside replaygen's.
int main() { return 0; }
