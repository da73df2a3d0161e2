my $i = 0.0; my $n = 0.0;
while ($i < 3000000) {
    if ($i - 3 * int($i / 3) == 0) { $n = $n + 10; } else { $n = $n + 1; }
    $i = $i + 1;
}
printf("%d\n", $n);
