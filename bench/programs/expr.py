i = 0.0
x = 0.0
while i < 2000000:
    x = (x + i * 2 - 3) / 2 + (i ** 2) / (i + 1)
    i = i + 1
print("%.15g" % x)
