// The program's entry (being written).
int main() { return 0; }
