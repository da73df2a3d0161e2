import math
s = 0.0
r = 0.0
while r < 20000:
    n = 918273645 + r
    i = 0.0
    while i < 8:
        p = 1.0
        j = 0.0
        while j < 8 - i:
            a = math.trunc(n / p) - 10 * math.trunc(n / (p * 10))
            b = math.trunc(n / (p * 10)) - 10 * math.trunc(n / (p * 100))
            if a < b:
                n = n + (b - a) * p - (b - a) * p * 10
            p = p * 10
            j = j + 1
        i = i + 1
    s = s + n
    r = r + 1
print("%d" % s)
