import math
best = 0.0
start = 0.0
k = 1.0
while k < 30000:
    n = k
    steps = 1.0
    while n != 1:
        if n - 2 * math.trunc(n / 2) == 0:
            n = n / 2
        else:
            n = 3 * n + 1
        steps = steps + 1
    if steps > best:
        best = steps
        start = k
    k = k + 1
print("%d %d" % (start, best))
