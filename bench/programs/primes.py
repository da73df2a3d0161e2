import math
count = 0.0
n = 2.0
while n < 60000:
    prime = 1.0
    d = 2.0
    while d * d <= n and prime:
        if n - d * math.trunc(n / d) == 0:
            prime = 0.0
        d = d + 1
    count = count + prime
    n = n + 1
print("%d" % count)
