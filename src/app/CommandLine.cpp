// Command line parsing for korvalo2.
